// The artist layer: the one place that knows how a drawing's artists are made. A drawing says what
// to draw on one axes (a line, a polygon, dots, a text, an arrow, a patch) in a style resolved once
// per walk; the layer makes each artist with its constructor, with exactly the properties
// matplotlib's own plot / fill / scatter / text / annotate / arrow would give it (colours from
// format letters, the "_childN" label of an unlabelled artist, the axes clip, z-order, default
// marker sizes), and adds it to the axes without the limits update matplotlib does per artist.
// finish() then widens the data limits once with everything drawn and asks for one autoscale, as
// those calls would have left them; on 3-D axes it sets the limits from the data drawn.
//
// Every artist the layer clips to the axes shares one clip box, made once per axes and drawing
// call: the box matplotlib's own calls make anew for each artist, clipping exactly alike. And no
// artist gets a call more than a fast script gives it: an unlabelled line takes its "_childN" label
// and a polygon its keywords from the constructor where that makes the same artist, and the axes
// are set last (once an artist has them, each setter marks the axes and the figure stale).
//
// Each style is checked when it is made, on matplotlib's own axes: a None format gets plot's
// ValueError and the keywords go through the artist's constructor, so a style matplotlib refuses
// at the first artist of a walk is refused before anything is drawn, in matplotlib's words.
//
// A style whose outcome depends on more than its own words (a property-cycle colour, a format
// that conflicts with a keyword, a non-text format, a None format, a non-finite dot) is drawn by
// matplotlib's own call instead, after the limits pending so far are applied, so the result is
// always matplotlib's. So is everything on axes the layer must not stand in for: stand-ins that
// only act like matplotlib's axes, axes whose class has its own version of a drawing call, and
// axes of a matplotlib that lacks an internal the layer reads (common/deps/matplotlib_internals.h).
#pragma once

#include "common/deps/axes.h"

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace py = pybind11;

namespace rv {

// colormap(v) for every value, from one call over all of them: the RGBA colours one call per value
// gives, each a tuple of four floats. Values that are not all plain floats are mapped one by one,
// since a colour map reads an integer as an index into its colours.
std::vector<py::object> map_colours(py::handle colormap, const std::vector<py::object>& values);

// matplotlib's refusal of a font size it cannot read, in its own words: what set_title,
// set_xlabel, tick_params(labelsize=...), suptitle and a text's size raise. A drawing checks the
// sizes its finishing calls take before it draws anything.
void check_font_size(py::handle size);

class Artists {
public:
    // What one kind of artist looks like, resolved once: made by the layer's *_style calls.
    class Style;
    using StyleRef = std::shared_ptr<const Style>;

    explicit Artists(const Axes& ax);
    ~Artists();
    Artists(const Artists&) = delete;
    Artists& operator=(const Artists&) = delete;

    // plot(x, y, [z,] fmt, **keywords): `fmt` as given, so a None format gets plot's ValueError.
    StyleRef line_style(py::handle fmt, const py::dict& keywords) const;
    StyleRef line_style(const char* fmt, const py::dict& keywords) const {
        return line_style(py::str(fmt), keywords);
    }
    // plot(x, y, [z,] **keywords): no format.
    StyleRef line_style(const py::dict& keywords) const {
        return line_style(py::handle(), keywords);
    }
    // fill(x, y, fmt, **keywords)
    StyleRef fill_style(py::handle fmt, const py::dict& keywords) const;
    StyleRef fill_style(const char* fmt, const py::dict& keywords) const {
        return fill_style(py::str(fmt), keywords);
    }
    // scatter(x, y, **keywords)
    StyleRef dot_style(const py::dict& keywords) const;
    // text(x, y, [z,] s, **keywords) and annotate(s, xy, **keywords)
    StyleRef text_style(const py::dict& keywords) const;
    StyleRef annotation_style(const py::dict& keywords) const;

    // One line through the points; `label` (when given) is the line's label keyword for this call.
    py::object line(const StyleRef& s, py::handle xs, py::handle ys,
                    py::handle label = py::handle());
    py::object line(const StyleRef& s, py::handle xs, py::handle ys, py::handle zs,
                    py::handle label);
    // plot(ys, fmt, ...): the values against their index.
    py::object line_of_values(const StyleRef& s, py::handle ys);
    // The two-point line from (xI, yI) to (xJ, yJ), [zI, zJ] on 3-D axes.
    py::object segment(const StyleRef& s, py::handle xI, py::handle xJ, py::handle yI,
                       py::handle yJ, py::handle label = py::handle());
    py::object segment(const StyleRef& s, py::handle xI, py::handle xJ, py::handle yI,
                       py::handle yJ, py::handle zI, py::handle zJ, py::handle label);
    // A filled polygon through the points.
    py::object polygon(const StyleRef& s, py::handle xs, py::handle ys,
                       py::handle label = py::handle());
    // Dots at the points (one PathCollection); `label` as for lines.
    py::object dots(const StyleRef& s, py::handle xs, py::handle ys,
                    py::handle label = py::handle());
    // A text at (x, y) or (x, y, z); `extra` keywords (e.g. a rotation) are added for this call.
    // On 3-D axes the text at (x, y) is text2D's.
    py::object text(const StyleRef& s, py::handle x, py::handle y, py::handle text,
                    const py::dict& extra = py::dict());
    py::object text(const StyleRef& s, py::handle x, py::handle y, py::handle z, py::handle text,
                    const py::dict& extra);
    py::object annotation(const StyleRef& s, py::handle text, py::handle xy,
                          const py::dict& extra = py::dict());
    // arrow(x, y, dx, dy, **keywords)
    py::object arrow(py::handle x, py::handle y, py::handle dx, py::handle dy,
                     const py::dict& keywords);
    // A patch made by the drawing (a Circle ...), added as add_artist adds it: no limits. `fresh`:
    // just made by its constructor from keywords that set no transform or clip path, so that a
    // Circle of matplotlib's own is not asked what it has (any other class still is).
    py::object add_patch_artist(py::handle patch, bool fresh = false);
    // scatter on 3-D axes and any other call the layer does not make itself: matplotlib's own.
    // `fourth` is scatter's fourth positional argument, when given.
    py::object scatter_3d(py::handle xs, py::handle ys, py::handle zs, py::handle fourth,
                          const py::dict& keywords);
    py::object scatter(py::handle xs, py::handle ys, const py::dict& keywords);

    // Points the limits are to hold that no line or patch brings in (the places of texts and
    // annotations), gathered by the drawing: taken into the data limits with the rest at the next
    // finish, as update_datalim (auto_scale_xyz on 3-D axes) and an autoscale request would. On 3-D
    // axes, points without their z values (`zs` empty) are not taken in.
    void take_in(const py::list& xs, const py::list& ys, const py::list& zs = py::list());

    // The data limits from everything drawn since the last finish, and one autoscale request.
    void finish();

    const Axes& axes() const { return ax_; }

private:
    struct State;
    // `known`, when given, holds the 2-D values of x and y already read (x0, x1, y0, y1).
    py::object make_line_(const StyleRef& s, py::handle x, py::handle y, py::handle z,
                          py::handle label, const double* known = nullptr);
    // a Text; at `z` (when given) a Text3D
    py::object make_text_(const StyleRef& s, py::handle x, py::handle y, py::handle text,
                          const py::dict& extra, py::handle z = py::handle());
    // matplotlib's own plot for a style the layer leaves to it
    py::object own_plot_(const StyleRef& s, std::initializer_list<py::handle> data,
                         py::handle label);
    // Applies the limits pending so far, before matplotlib's own calls and at the end.
    void flush();

    Axes ax_;
    std::unique_ptr<State> st_;
};

}  // namespace rv
