// The drawing of a section's fibers, bars and patches through one artist layer. Each of the six
// drawers draws its one record through pens of its own; drawFiberSection draws a whole map through
// one set while the drawers are the module's own, so each look (an outline per colour, the lines
// between cells, a layer's bar centres, a recorder fiber's cross) is resolved once per map.
// Section points go to the axes as z across and y up.
#pragma once

#include "common/deps/artists.h"

#include <pybind11/pybind11.h>

#include <utility>
#include <vector>

namespace py = pybind11;

namespace rv::sections {

class SectionPens {
public:
    explicit SectionPens(Artists& art);

    // Each pen draws one record, or a drawer's data, in `colour`, and returns what the drawer of it
    // returns: a drawer's body and drawFiberSection's walk call them alike.
    using Pen = py::object (SectionPens::*)(py::handle colour, py::handle data);

    // drawOneFiber: a filled circle of the fiber's area at its point (z-order 17, added as
    // add_artist adds it, so it widens no limit), or, for a recorder fiber of no area, a red cross
    // (a one-point line, which takes its point into the limits): [the circle], or [[the cross]].
    py::object fiber(py::handle colour, py::handle record);

    // drawStraightLayer and drawCircLayer: a circle per bar (z-order 10) and a one-point line in
    // the layer colour at its centre (z-order 9), which brings the centre into the limits; the bars
    // stand where OpenSees puts them. [circle, [centre], circle, [centre], ...].
    py::object straight_layer(py::handle colour, py::handle record);
    py::object circ_layer(py::handle colour, py::handle record);

    // drawQuadrilateralPatch, of [yCoord, zCoord, numSubdivIJ, numSubdivJK]: the filled outline
    // (z-order 5) and the lines at i/n along opposite edges (z-order 6) that cut it into OpenSees'
    // cells: {"patch": [outline], "SubdivIJ": [...], "SubdivJK": [...]}.
    py::object quadrilateral(py::handle colour, py::handle patchData);
    // drawQuadPatch and drawRectPatch: the record's corner lists (I, J, K, L; a rectangle's (yI,
    // zI), (yJ, zI), (yJ, zJ), (yI, zJ)) and subdivision counts through drawQuadrilateralPatch,
    // looked up now, so a caller's replacement gets them (after everything drawn so far has joined
    // the limits).
    py::object quad_patch(py::handle colour, py::handle record);
    py::object rect_patch(py::handle colour, py::handle record);

    // drawCircularPatch: the annular sector's outline and the white radial lines and arcs between
    // its cells: {"patch": outline, "SubdivCirc": [...], "SubdivRad": [...]}.
    py::object circular_patch(py::handle colour, py::handle record);

    // The corners (x − r, y − r) and (x + r, y + r) of every circle the pens drew, in the order
    // drawn: a circle joins no data limits by itself.
    const std::vector<double>& circle_corners() const { return corners_; }

    // Before a caller's drawer is called on the pens' axes: everything drawn so far joins the
    // limits, as it would after the module's own drawers. Whether any was called: what it drew
    // is the caller's, and the pens know nothing of its circles.
    void before_callers_drawer();
    bool callers_drew() const { return callersDrew_; }

private:
    // One look per colour: colours given as text (what the module's colour lists hold) are kept;
    // any other colour object is resolved for its record alone.
    template <class T>
    class ByColour {
    public:
        template <class Make>
        T get(py::handle colour, Make&& make) {
            if (!PyUnicode_CheckExact(colour.ptr())) return make();
            for (const auto& [known, value] : seen_)
                if (known.is(colour) || PyUnicode_Compare(known.ptr(), colour.ptr()) == 0)
                    return value;
            seen_.emplace_back(py::reinterpret_borrow<py::object>(colour), make());
            return seen_.back().second;
        }

    private:
        std::vector<std::pair<py::object, T>> seen_;
    };

    class Bars;
    // A patch of the corner lists and counts given, through drawQuadrilateralPatch as looked up
    // now; drawn here while that is the module's own.
    py::object quadrilateral_patch(py::handle colour, const py::list& yCoord,
                                   const py::list& zCoord, py::handle numSubdivIJ,
                                   py::handle numSubdivJK);
    py::dict draw_quadrilateral(py::handle colour, py::handle yCoord, py::handle zCoord,
                                py::handle numSubdivIJ, py::handle numSubdivJK);
    // The circle joins the axes, and its corners the list.
    void add_circle(const py::object& circle, double x, double y, double r);
    Artists::StyleRef outline_of(py::handle colour);
    Artists::StyleRef cell_lines(Artists::StyleRef& kept, const char* colour, double width);

    Artists& art_;
    py::object circle_;                         // pyplot's Circle
    ByColour<py::dict> fiberLooks_;             // a fiber circle's keywords
    ByColour<Artists::StyleRef> outlines_;      // a patch's outline
    ByColour<Artists::StyleRef> straightBars_;  // a bar's centre, by drawer (its messages name it)
    ByColour<Artists::StyleRef> ringBars_;
    // made when first drawn: the recorder cross, the lines of quadrilaterals and of circles
    Artists::StyleRef cross_, subdivisions_, cells_;
    std::vector<double> corners_;
    bool callersDrew_ = false;
};

// A drawer's body: its data drawn into `axModel` by `pen` through pens of its own, the collector
// paused (GcPause) until the layer has finished. A single fiber takes the pause too, at no cost
// that shows: 1,000 drawOneFiber calls into one axes ran about 185 µs a call with it and without.
py::object draw_alone(SectionPens::Pen pen, py::handle axModel, py::handle colour, py::handle data);

}  // namespace rv::sections
