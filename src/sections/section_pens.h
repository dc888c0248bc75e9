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

// What drawQuadrilateralPatch takes, read from a rectangular or quadrilateral patch record: the y
// and z corner lists (I, J, K, L) and the two subdivision counts, as they stand in the record.
struct QuadrilateralData {
    py::list yCoord, zCoord;
    py::object numSubdivIJ, numSubdivJK;
};
// ['patch', 'rect', matTag, nIJ, nJK, yI, zI, yJ, zJ]: corners (yI, zI), (yJ, zI), (yJ, zJ), (yI,
// zJ).
QuadrilateralData rect_patch_data(py::handle record);
// ['patch', 'quad', matTag, nIJ, nJK, yI, zI, yJ, zJ, yK, zK, yL, zL]
QuadrilateralData quad_patch_data(py::handle record);

class SectionPens {
public:
    explicit SectionPens(Artists& art);

    // drawOneFiber: a filled circle of the fiber's area at its point (z-order 17, added as
    // add_artist adds it, so it widens no limit), or, for a recorder fiber of no area, a red cross
    // (a one-point line, which takes its point into the limits): [the circle], or [[the cross]].
    py::list fiber(py::handle colour, py::handle record);

    // drawStraightLayer and drawCircLayer: a circle per bar (z-order 10) and a one-point line in
    // the layer colour at its centre (z-order 9), which brings the centre into the limits; the bars
    // stand where OpenSees puts them. [circle, [centre], circle, [centre], ...].
    py::list straight_layer(py::handle colour, py::handle record);
    py::list circ_layer(py::handle colour, py::handle record);

    // drawQuadrilateralPatch: the filled outline (z-order 5) and the lines at i/n along opposite
    // edges (z-order 6) that cut it into OpenSees' cells: {"patch": [outline], "SubdivIJ": [...],
    // "SubdivJK": [...]}.
    py::dict quadrilateral(py::handle colour, py::handle yCoord, py::handle zCoord,
                           py::handle numSubdivIJ, py::handle numSubdivJK);
    // A rectangular or quadrilateral patch as drawRectPatch and drawQuadPatch draw it: through
    // drawQuadrilateralPatch, looked up now, so a caller's replacement gets the corner lists (after
    // everything drawn so far has joined the limits).
    py::object quadrilateral_patch(py::handle colour, const QuadrilateralData& data);

    // drawCircularPatch: the annular sector's outline and the white radial lines and arcs between
    // its cells: {"patch": outline, "SubdivCirc": [...], "SubdivRad": [...]}.
    py::dict circular_patch(py::handle colour, py::handle record);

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

}  // namespace rv::sections
