// How the artist layer makes and adds artists: the steps of matplotlib's Axes.plot / fill / scatter
// / text / annotate / arrow (matplotlib 3.11) with the per-artist limits update taken out and done
// once in flush(). Styles are resolved through matplotlib's own parsers, once per style.
#include "common/deps/artists.h"

#include "common/deps/matplotlib_internals.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace pybind11::literals;

namespace rv {

namespace {

using pyops::owned;

// An interned method or attribute name.
py::object name(const char* s) { return owned(PyUnicode_InternFromString(s)); }

py::object call_method0(py::handle obj, py::handle method) {
    return owned(PyObject_CallMethodNoArgs(obj.ptr(), method.ptr()));
}
py::object call_method1(py::handle obj, py::handle method, py::handle arg) {
    return owned(PyObject_CallMethodOneArg(obj.ptr(), method.ptr(), arg.ptr()));
}
void set_attr(py::handle obj, py::handle attr, py::handle value) {
    if (PyObject_SetAttr(obj.ptr(), attr.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

// fn(*positional, **{names[i]: values[i]}) through vectorcall: no keyword dict is built here.
py::object call_named(py::handle fn, const std::vector<PyObject*>& positional, py::handle names,
                      const std::vector<PyObject*>& values) {
    std::vector<PyObject*> argv;
    argv.reserve(positional.size() + values.size() + 1);
    argv.push_back(nullptr);
    argv.insert(argv.end(), positional.begin(), positional.end());
    argv.insert(argv.end(), values.begin(), values.end());
    return owned(PyObject_Vectorcall(fn.ptr(), argv.data() + 1,
                                     positional.size() | PY_VECTORCALL_ARGUMENTS_OFFSET,
                                     names.ptr()));
}

// A one-dimensional float64 array of the values.
py::object float_array(std::initializer_list<double> values) {
    py::array_t<double> a(static_cast<py::ssize_t>(values.size()));
    double* out = a.mutable_data();
    for (double v : values) *out++ = v;
    return a;
}

py::object float_vector(const std::vector<double>& values) {
    py::array_t<double> a(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), a.mutable_data());
    return a;
}

// The values of a list or tuple whose items are all finite plain floats, into `out`; false (out
// left partly filled) for anything else.
bool finite_floats(py::handle values, std::vector<double>& out) {
    if (!PyList_CheckExact(values.ptr()) && !PyTuple_CheckExact(values.ptr())) return false;
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(values.ptr());
    out.clear();
    out.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t k = 0; k < n; ++k) {
        PyObject* item = PySequence_Fast_GET_ITEM(values.ptr(), k);
        if (!PyFloat_CheckExact(item) || !std::isfinite(PyFloat_AS_DOUBLE(item))) return false;
        out.push_back(PyFloat_AS_DOUBLE(item));
    }
    return true;
}

bool all_exact_floats(std::initializer_list<py::handle> items) {
    for (py::handle h : items)
        if (!PyFloat_CheckExact(h.ptr())) return false;
    return true;
}

}  // namespace

std::vector<py::object> map_colours(py::handle colormap, const std::vector<py::object>& values) {
    std::vector<py::object> out;
    out.reserve(values.size());
    bool plain = !values.empty();
    for (const py::object& v : values) plain = plain && PyFloat_CheckExact(v.ptr());
    if (plain) {
        const auto n = static_cast<py::ssize_t>(values.size());
        py::array_t<double> in(n);
        double* x = in.mutable_data();
        for (const py::object& v : values) *x++ = PyFloat_AS_DOUBLE(v.ptr());
        auto rgba = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
            pyops::call(colormap, in));
        if (!rgba) throw py::error_already_set();
        plain = rgba.ndim() == 2 && rgba.shape(0) == n && rgba.shape(1) == 4;
        for (py::ssize_t k = 0; plain && k < n; ++k) {
            const double* c = rgba.data(k, 0);
            out.push_back(py::make_tuple(c[0], c[1], c[2], c[3]));
        }
        if (plain) return out;
        out.clear();
    }
    for (const py::object& v : values) out.push_back(pyops::call(colormap, v));
    return out;
}

void check_font_size(py::handle size) {
    py::module_::import("matplotlib.font_manager").attr("FontProperties")().attr("set_size")(size);
}

// ---- what the layer keeps for one axes ----------------------------------------------------------

struct Artists::State {
    // matplotlib's pieces, imported once per layer
    py::module_ np, lines, patches, collections, text, transforms, colors, markers, mpl;
    py::object Line2D, Polygon, PathCollection, Text, Annotation, FancyArrow, IdentityTransform;
    py::object normalize_kwargs, process_plot_format, broadcast_with_masks, atleast_1d, ma_array,
        column_stack;
    py::object art3d;  // mpl_toolkits.mplot3d.art3d, on 3-D axes
    // the axes' own parts
    py::object ax, fig, transData, patch, children, remove, mouseoverSet, cycleItems;
    // The one clip box of the artists clipped to these axes, made with the first of them when the
    // axes' patch is a rectangle: what set_clip_path(patch) makes for each artist (other patches
    // clip each artist by path).
    mutable py::object clipBox;
    bool rectanglePatch = false;
    bool threeD = false;
    // Every artist by matplotlib's own call, made on the axes: axes that only act like
    // matplotlib's, axes of a class with its own drawing calls, or a matplotlib without the
    // internals for adding artists. Such a call may be the caller's own code, and runs as
    // callers_code (a walk of many artists parks at each while the process ends).
    bool own = false;
    // Line and fill styles by matplotlib's own calls: a matplotlib without the format parser, the
    // property cycle's entries or the data-limits flag.
    bool ownStyles = false;
    // matplotlib's own axes (not a stand-in of the caller's making): each style is checked when it
    // is made, by the constructor of its artist, so that what matplotlib would refuse at the first
    // artist of a walk is refused before anything is drawn, in its own words.
    bool checks = false;
    bool marksAutoscale = false;  // the release marks the children relim takes (3.11 on)
    // Line2D and Polygon keep Artist's get_cursor_data, so a new one is not a mouse-over artist.
    bool plainLines = false, plainPolygons = false;
    // matplotlib's own Circle, when it keeps Artist's get_cursor_data too (else None)
    py::object plainCircle;
    // interned names
    py::object n_set_figure, n_is_transform_set, n_set_transform, n_axes, n_get_mouseover,
        n_get_clip_path, n_set_clip_path, n_set_clip_box, n_get_label, n_set_label, n_remove_method,
        n_set_in_autoscale, n_internal_update, n_add;
    // limits waiting for flush()
    std::vector<double> X, Y, Z;
    bool pending = false;  // something was drawn that asks for an autoscale
    // a line with vertices was drawn (plot then leaves the limits "in use")
    bool lineVertices = false;
    // 3-D: whether the axes held data before the first pending line (-1: not asked yet)
    int hadData = -1;
    bool drawn = false;  // anything added, so the axes are stale

    // `fresh`: the artist was just made from keywords that set no transform, clip path or
    // mouse-over, so those three are known without asking. The axes come last: once an artist has
    // them, every setter tells the axes and the figure that they went stale, and matplotlib's
    // add_line sets them before the clip.
    void adopt(py::handle a, bool clip, bool fresh = false) const {
        // A walk of many artists parks between two of them once the process is ending.
        model_lock::park_if_ending();
        call_method1(a, n_set_figure, fig);
        if (fresh || !pyops::truthy(call_method0(a, n_is_transform_set)))
            call_method1(a, n_set_transform, transData);
        if (!fresh && pyops::truthy(call_method0(a, n_get_mouseover)))
            call_method1(mouseoverSet, n_add, a);
        if (clip && (fresh || call_method0(a, n_get_clip_path).is_none())) clip_to_axes(a);
        set_attr(a, n_axes, ax);
    }
    // set_clip_path(patch), for an artist without a clip path: the shared box, which is what it
    // sets for a rectangle.
    void clip_to_axes(py::handle a) const {
        if (!rectanglePatch) {
            call_method1(a, n_set_clip_path, patch);
            return;
        }
        if (!clipBox)
            clipBox = transforms.attr("TransformedBbox")(transforms.attr("Bbox").attr("unit")(),
                                                         patch.attr("get_transform")());
        call_method1(a, n_set_clip_box, clipBox);
    }
    void keep(py::handle a) {
        if (PyList_Append(children.ptr(), a.ptr()) < 0) throw py::error_already_set();
        set_attr(a, n_remove_method, remove);
        drawn = true;
    }
    // "_childN", N the place among the axes' children of the artist about to join them.
    py::str child_name() const {
        return py::str("_child" + std::to_string(PyList_GET_SIZE(children.ptr())));
    }
    // The child name for an artist without a label.
    void child_label(py::handle a) const {
        if (!pyops::truthy(call_method0(a, n_get_label)))
            call_method1(a, n_set_label, child_name());
    }
    void in_autoscale(py::handle a) const {
        if (marksAutoscale) call_method1(a, n_set_in_autoscale, Py_True);
    }

    // The refusals of a style, made now: a None format as plot and fill refuse it, a text format
    // as their parser reads it, and the keywords as the artist's constructor and setters refuse
    // them (what plot, fill, text and annotate hand them to).
    static void check_format(py::handle fmt) {
        if (fmt && fmt.is_none())
            pyops::raise(PyExc_ValueError, "x, y, and format string must not be None");
    }
    // Wanted where the style goes to matplotlib's own call, which would parse the format only at
    // the first artist, after others were drawn. Without the parser, plot itself reads the format,
    // on axes of a figure no one sees.
    void check_text_format(py::handle fmt) const {
        if (!fmt || !PyUnicode_Check(fmt.ptr())) return;  // none, or data that plot reads as such
        if (process_plot_format) {
            process_plot_format(fmt);
            return;
        }
        py::module_::import("matplotlib.figure")
            .attr("Figure")()
            .attr("add_subplot")()
            .attr("plot")(py::list(), py::list(), fmt);
    }
    void check_line(const py::dict& keywords) const { Line2D(py::list(), py::list(), **keywords); }
    void check_fill(const py::dict& keywords) const {
        py::object probe = Polygon(np.attr("zeros")(py::make_tuple(0, 2)), "closed"_a = true);
        probe.attr("set")(**normalize_kwargs(keywords, Line2D));
    }

    void take_point_pair(double x0, double x1, double y0, double y1) {
        X.push_back(x0);
        X.push_back(x1);
        Y.push_back(y0);
        Y.push_back(y1);
    }
    void take_points(py::handle xs, py::handle ys, py::handle zs = py::handle()) {
        auto take = [](std::vector<double>& out, py::handle values) {
            // numpy's own error when the values have no float form (ensure would drop it)
            py::array_t<double, py::array::c_style | py::array::forcecast> a(
                py::reinterpret_borrow<py::object>(values));
            out.insert(out.end(), a.data(), a.data() + a.size());
        };
        take(X, xs);
        take(Y, ys);
        if (zs) take(Z, zs);
    }
};

// ---- styles -------------------------------------------------------------------------------------

class Artists::Style {
public:
    enum class Kind { Line, Fill, Dots, Text, Annotation };
    Kind kind;
    bool own = false;   // drawn by matplotlib's own call
    py::object fmt;     // as given (None too); empty when there is none
    py::dict keywords;  // as given, for matplotlib's own call
    // Line: the constructor's keyword names and values, and where the label goes.
    py::tuple names;
    std::vector<py::object> values;
    std::size_t labelAt = 0;
    // its keywords set no transform, clip path or mouse-over (see State::adopt)
    bool fresh = false;
    // Fill: the polygon's constructor keywords (face colour, fill, closed, label and the keywords
    // it takes as set would), then the keywords set after it is made.
    py::dict made;
    py::dict update;
    // Dots: the marker path, sizes, face and edge colours.
    py::object path, sizes, facecolors, edgecolors;
    // Text: the constructor's keywords.
    py::dict textKeywords;
};

Artists::Artists(const Axes& ax) : ax_(ax), st_(std::make_unique<State>()) {
    // Every artist changes the caller's figure: the running module call holds the model lock.
    model_lock::take();
    State& s = *st_;
    s.ax = ax.object();
    // Axes of the caller's own making that only act like matplotlib's get every call as it is.
    s.own = !py::isinstance(s.ax, py::module_::import("matplotlib.axes").attr("Axes"));
    if (s.own) return;
    s.checks = true;
    s.process_plot_format = matplotlib_internals().process_plot_format;  // for the checks too
    s.np = py::module_::import("numpy");
    s.lines = py::module_::import("matplotlib.lines");
    s.patches = py::module_::import("matplotlib.patches");
    s.text = py::module_::import("matplotlib.text");
    s.Line2D = s.lines.attr("Line2D");
    s.Polygon = s.patches.attr("Polygon");
    s.Text = s.text.attr("Text");
    s.Annotation = s.text.attr("Annotation");
    s.normalize_kwargs = py::module_::import("matplotlib.cbook").attr("normalize_kwargs");
    s.threeD = Axes::is_3d(s.ax);
    s.own = overrides_drawing_calls(s.ax, s.threeD);
    if (s.own) return;
    const MatplotlibInternals& m = matplotlib_internals();
    const AxesInternals a = axes_internals(s.ax);
    s.own = !m.artistHooks || !a.adding();
    if (s.own) return;
    s.ownStyles = !m.process_plot_format || !a.styles();
    s.broadcast_with_masks = m.broadcast_with_masks;
    s.children = a.children;  // the list add_line and friends append to
    s.remove = s.children.attr("remove");
    s.mouseoverSet = a.mouseoverSet;
    s.cycleItems = a.cycleItems;
    s.marksAutoscale = m.marksAutoscale;

    s.collections = py::module_::import("matplotlib.collections");
    s.transforms = py::module_::import("matplotlib.transforms");
    s.colors = py::module_::import("matplotlib.colors");
    s.markers = py::module_::import("matplotlib.markers");
    s.mpl = py::module_::import("matplotlib");
    s.FancyArrow = s.patches.attr("FancyArrow");
    s.PathCollection = s.collections.attr("PathCollection");
    s.IdentityTransform = s.transforms.attr("IdentityTransform");
    s.atleast_1d = s.np.attr("atleast_1d");
    s.ma_array = s.np.attr("ma").attr("array");
    s.column_stack = s.np.attr("column_stack");

    if (s.threeD) s.art3d = py::module_::import("mpl_toolkits.mplot3d.art3d");
    s.fig = s.ax.attr("figure");  // the axes' own (sub)figure, which add_line gives its artists
    s.transData = s.ax.attr("transData");
    s.patch = s.ax.attr("patch");
    s.rectanglePatch = py::isinstance(s.patch, s.patches.attr("Rectangle"));
    py::object cursorData =
        py::module_::import("matplotlib.artist").attr("Artist").attr("get_cursor_data");
    s.plainLines = py::object(s.Line2D.attr("get_cursor_data")).is(cursorData);
    s.plainPolygons = py::object(s.Polygon.attr("get_cursor_data")).is(cursorData);
    py::object circle = s.patches.attr("Circle");
    s.plainCircle = py::object(circle.attr("get_cursor_data")).is(cursorData) ? circle : py::none();

    s.n_set_figure = name("set_figure");
    s.n_is_transform_set = name("is_transform_set");
    s.n_set_transform = name("set_transform");
    s.n_axes = name("axes");
    s.n_get_mouseover = name("get_mouseover");
    s.n_get_clip_path = name("get_clip_path");
    s.n_set_clip_path = name("set_clip_path");
    s.n_set_clip_box = name("set_clip_box");
    s.n_get_label = name("get_label");
    s.n_set_label = name("set_label");
    s.n_remove_method = name("_remove_method");
    s.n_set_in_autoscale = name("_set_in_autoscale");
    s.n_internal_update = name("_internal_update");
    s.n_add = name("add");
}

// Reached with limits pending only while a drawing error unwinds: the figure stays open, so it
// still gets the limits of what was drawn. That error is the one to report, so a failure here is
// dropped rather than thrown from a destructor.
Artists::~Artists() {
    if (st_ && st_->pending) keeping_pending_error([&] { flush(); });
}

// The properties Line2D takes from rcParams ("lines." + name) when they are not given.
constexpr const char* kLineDefaults[] = {
    "linewidth",       "linestyle",       "marker",         "color",          "markersize",
    "antialiased",     "dash_capstyle",   "dash_joinstyle", "solid_capstyle", "solid_joinstyle",
    "markeredgewidth", "markerfacecolor", "markeredgecolor"};

// The keys of the property cycle that a style must give itself for the cycle to stay untouched.
static bool cycle_would_supply(py::handle cycleItems, const py::dict& kw) {
    for (py::handle entry : pyops::read_items(cycleItems))
        for (py::handle key : pyops::read_items(entry))
            if (!kw.contains(key) || kw[key].is_none()) return true;
    return false;
}

Artists::StyleRef Artists::line_style(py::handle fmt, const py::dict& keywords) const {
    const State& s = *st_;
    auto style = std::make_shared<Style>();
    style->kind = Style::Kind::Line;
    style->fmt = py::reinterpret_borrow<py::object>(fmt);
    style->keywords = keywords;
    if (s.checks) State::check_format(fmt);
    // Drawn by plot itself: its keywords checked as plot's Line2D will take them.
    auto own = [&] {
        if (s.checks) {
            s.check_text_format(fmt);
            s.check_line(s.normalize_kwargs(keywords, s.Line2D));
        }
        style->own = true;
        return style;
    };
    // A format that is no text: plot reads it as another line's data.
    if (s.own || s.ownStyles || (fmt && !PyUnicode_Check(fmt.ptr()))) return own();
    py::dict kw = s.normalize_kwargs(keywords, s.Line2D);
    py::dict merged;
    if (fmt) {
        auto [linestyle, marker, colour] = pyops::unpack<3>(s.process_plot_format(fmt));
        const char* props[] = {"linestyle", "marker", "color"};
        py::object vals[] = {linestyle, marker, colour};
        for (int k = 0; k < 3; ++k) {
            if (vals[k].is_none()) continue;
            // plot warns about a format letter that a keyword repeats: leave that to plot
            if (kw.contains(props[k]) && !pyops::eq(vals[k], py::str("None"))) return own();
            merged[props[k]] = vals[k];
        }
    }
    for (auto item : kw) merged[item.first] = item.second;
    if (!merged.contains("label")) merged["label"] = py::none();
    if (cycle_would_supply(s.cycleItems, merged)) return own();
    s.check_line(merged);
    // What Line2D reads from rcParams for a property not given, read once per walk like the rest of
    // the style: the same line, without a dozen lookups of the same values for each.
    py::object rc = s.mpl.attr("rcParams");
    for (const char* key : kLineDefaults)
        if (!merged.contains(key) || merged[key].is_none())
            merged[key] = rc[py::str(std::string("lines.") + key)];
    py::list names;
    std::size_t k = 0;
    for (auto item : merged) {
        names.append(item.first);
        style->values.push_back(py::reinterpret_borrow<py::object>(item.second));
        if (pyops::eq(item.first, py::str("label"))) style->labelAt = k;
        ++k;
    }
    style->names = py::tuple(names);
    style->fresh = s.plainLines && !merged.contains("transform") && !merged.contains("clip_path") &&
                   !merged.contains("mouseover");
    return style;
}

Artists::StyleRef Artists::fill_style(py::handle fmt, const py::dict& keywords) const {
    const State& s = *st_;
    auto style = std::make_shared<Style>();
    style->kind = Style::Kind::Fill;
    style->fmt = py::reinterpret_borrow<py::object>(fmt);
    style->keywords = keywords;
    style->own = true;
    if (s.checks) {
        State::check_format(fmt);
        s.check_text_format(fmt);
        s.check_fill(keywords);
    }
    if (s.own || s.ownStyles || s.threeD || !PyUnicode_Check(fmt.ptr())) return style;
    py::dict kw = s.normalize_kwargs(keywords, s.Line2D);
    if (kw.contains("closed")) return style;
    auto [linestyle, marker, colour] = pyops::unpack<3>(s.process_plot_format(fmt));
    // fill keeps only the colour of a format; a format letter that a keyword repeats makes it
    // warn, and a format without a colour takes one from the property cycle: its own business.
    py::dict letters;
    const char* props[] = {"linestyle", "marker", "color"};
    py::object vals[] = {linestyle, marker, colour};
    for (int k = 0; k < 3; ++k) {
        if (vals[k].is_none()) continue;
        if (kw.contains(props[k]) && !pyops::eq(vals[k], py::str("None"))) return style;
        letters[props[k]] = vals[k];
    }
    if (colour.is_none()) return style;
    for (py::handle entry : pyops::read_items(s.cycleItems))
        for (py::handle key : pyops::read_items(entry)) {
            const std::string k = py::str(key);
            const bool ignored = k == "marker" || k == "markersize" || k == "markeredgecolor" ||
                                 k == "markerfacecolor" || k == "markeredgewidth" ||
                                 (kw.contains(key) && !kw[key].is_none());
            if (!ignored && (!letters.contains(key) || letters[key].is_none())) return style;
        }
    // fill makes Polygon(xy, facecolor=, fill=, closed=) and sets the keywords after. Patch's
    // constructor sets its own parameters in an order of its own and then takes the others as set
    // takes them, before the polygon's own xy and closed: so those go after, the rest (the hatch,
    // which it only checks and keeps, too) to the constructor, as a script writes them.
    style->made["facecolor"] = colour;
    style->made["fill"] =
        kw.contains("fill") ? py::object(kw["fill"]) : py::object(py::bool_(true));
    style->made["closed"] = py::bool_(true);
    for (auto item : kw) {
        const std::string key = py::str(item.first);
        const bool after = key == "edgecolor" || key == "facecolor" || key == "color" ||
                           key == "linewidth" || key == "linestyle" || key == "antialiased" ||
                           key == "fill" || key == "capstyle" || key == "joinstyle" ||
                           key == "hatchcolor" || key == "edgegapcolor" || key == "xy" ||
                           key == "closed";
        (after ? style->update : style->made)[item.first] = item.second;
    }
    if (!style->made.contains("label")) style->made["label"] = py::none();
    style->fresh = s.plainPolygons && !kw.contains("transform") && !kw.contains("clip_path") &&
                   !kw.contains("mouseover");
    style->own = false;
    return style;
}

Artists::StyleRef Artists::dot_style(const py::dict& keywords) const {
    const State& s = *st_;
    auto style = std::make_shared<Style>();
    style->kind = Style::Kind::Dots;
    style->keywords = keywords;
    style->own = true;
    if (s.own || s.threeD) return style;
    for (auto item : keywords) {
        const std::string key = py::str(item.first);
        if (key != "s" && key != "c" && key != "marker" && key != "zorder" && key != "label")
            return style;
    }
    if (!keywords.contains("c") || !PyUnicode_Check(py::object(keywords["c"]).ptr())) return style;
    py::object rc = s.mpl.attr("rcParams");
    py::object marker = keywords.contains("marker") ? py::object(keywords["marker"])
                                                    : py::object(rc["scatter.marker"]);
    py::object markerStyle = s.markers.attr("MarkerStyle")(marker);
    // The pixel marker warns and an unfillable marker changes its colours: scatter's own business.
    if (pyops::eq(markerStyle.attr("get_marker")(), py::str(",")) ||
        !pyops::truthy(markerStyle.attr("is_filled")()))
        return style;
    py::object size = keywords.contains("s") ? py::object(keywords["s"])
                                             : pyops::pow(rc["lines.markersize"], py::float_(2.0));
    py::object sizes = s.np.attr("ma").attr("ravel")(size);
    py::object kind = sizes.attr("dtype").attr("kind");
    if (py::len(sizes) != 1 || !(pyops::eq(kind, py::str("f")) || pyops::eq(kind, py::str("i"))))
        return style;
    style->path =
        markerStyle.attr("get_path")().attr("transformed")(markerStyle.attr("get_transform")());
    style->sizes = sizes;
    style->facecolors = s.colors.attr("to_rgba_array")(keywords["c"]);
    if (py::len(style->facecolors) != 1) return style;
    style->edgecolors = rc["scatter.edgecolors"];
    if (style->edgecolors.is_none()) return style;
    for (auto item : keywords) {
        const std::string key = py::str(item.first);
        if (key == "zorder" || key == "label") style->update[item.first] = item.second;
    }
    style->own = false;
    return style;
}

Artists::StyleRef Artists::text_style(const py::dict& keywords) const {
    const State& s = *st_;
    auto style = std::make_shared<Style>();
    style->kind = Style::Kind::Text;
    style->keywords = keywords;
    // Axes3D.text warns about a rotation it ignores, and a "text" keyword is refused: their own
    // business.
    style->own =
        s.own ||
        (s.threeD && (keywords.contains("rotation") || keywords.contains("rotation_mode"))) ||
        keywords.contains("text");
    // The text's keywords checked as Text takes them (a "text" keyword is text's own refusal).
    if (s.checks && !keywords.contains("text")) s.Text(0, 0, "", **keywords);
    if (style->own) return style;
    py::dict kw;
    kw["verticalalignment"] = "baseline";
    kw["horizontalalignment"] = "left";
    kw["transform"] = s.transData;
    kw["clip_on"] = false;
    for (auto item : keywords) kw[item.first] = item.second;
    style->textKeywords = kw;
    return style;
}

Artists::StyleRef Artists::annotation_style(const py::dict& keywords) const {
    // Checked as Annotation takes them.
    if (st_->checks) st_->Annotation("", py::make_tuple(0, 0), **keywords);
    auto style = std::make_shared<Style>();
    style->kind = Style::Kind::Annotation;
    style->own = st_->own;
    style->keywords = keywords;
    style->textKeywords = keywords;
    return style;
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// The x or y values of a line as plot takes them: an array as given, anything else through
// numpy.atleast_1d; a pair of exact floats straight into a float64 array, which is what that gives.
py::object values_of(const py::object& atleast_1d, py::handle v) {
    if (PyObject_HasAttrString(v.ptr(), "shape") && PyObject_HasAttrString(v.ptr(), "ndim")) {
        py::object shape = v.attr("shape");
        if (py::len(shape) >= 1) return py::reinterpret_borrow<py::object>(v);
    }
    if (PyFloat_CheckExact(v.ptr())) return float_array({PyFloat_AS_DOUBLE(v.ptr())});
    return atleast_1d(v);
}

// Whether plot would draw these values (an array) as they are: one line of numbers. Texts, dates,
// other objects and ints too large for a float go through the axes' units, and 2-D values draw a
// line per column: plot's own business.
bool plain_values(py::handle values) {
    auto plain = [](char kind) { return kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b'; };
    if (py::isinstance<py::array>(values)) {
        const auto a = py::reinterpret_borrow<py::array>(values);
        return a.ndim() == 1 && plain(a.dtype().kind());
    }
    // an array of another library (a pandas Series) by what it says of itself
    py::object dtype = pyops::attribute_or_none(values, "dtype");
    if (dtype.is_none() || !pyops::eq(pyops::attribute_or_none(values, "ndim"), py::int_(1)))
        return false;
    py::object kind = pyops::attribute_or_none(dtype, "kind");
    return PyUnicode_Check(kind.ptr()) && PyUnicode_GetLength(kind.ptr()) == 1 &&
           plain(convert::to_text(kind)[0]);
}

py::object pair_values(const py::object& atleast_1d, py::handle a, py::handle b) {
    if (all_exact_floats({a, b}))
        return float_array({PyFloat_AS_DOUBLE(a.ptr()), PyFloat_AS_DOUBLE(b.ptr())});
    return atleast_1d(pyops::list_of(a, b));
}

}  // namespace

py::object Artists::line(const StyleRef& s, py::handle xs, py::handle ys, py::handle label) {
    State& st = *st_;
    if (s->own || st.threeD) return own_plot_(s, {xs, ys}, label);
    return make_line_(s, values_of(st.atleast_1d, xs), values_of(st.atleast_1d, ys), py::object(),
                      label);
}

py::object Artists::line(const StyleRef& s, py::handle xs, py::handle ys, py::handle zs,
                         py::handle label) {
    State& st = *st_;
    if (s->own || !st.threeD || !st.broadcast_with_masks) return own_plot_(s, {xs, ys, zs}, label);
    // Axes3D.plot broadcasts the three sequences together before it plots x and y.
    py::tuple xyz = st.broadcast_with_masks(xs, ys, zs);
    return make_line_(s, xyz[0], xyz[1], xyz[2], label);
}

py::object Artists::line_of_values(const StyleRef& s, py::handle ys) {
    return own_plot_(s, {ys}, py::handle());
}

py::object Artists::segment(const StyleRef& s, py::handle xI, py::handle xJ, py::handle yI,
                            py::handle yJ, py::handle label) {
    State& st = *st_;
    if (s->own || st.threeD) return line(s, pyops::list_of(xI, xJ), pyops::list_of(yI, yJ), label);
    if (all_exact_floats({xI, xJ, yI, yJ})) {
        const double v[4] = {PyFloat_AS_DOUBLE(xI.ptr()), PyFloat_AS_DOUBLE(xJ.ptr()),
                             PyFloat_AS_DOUBLE(yI.ptr()), PyFloat_AS_DOUBLE(yJ.ptr())};
        return make_line_(s, float_array({v[0], v[1]}), float_array({v[2], v[3]}), py::object(),
                          label, v);
    }
    return make_line_(s, pair_values(st.atleast_1d, xI, xJ), pair_values(st.atleast_1d, yI, yJ),
                      py::object(), label);
}

py::object Artists::segment(const StyleRef& s, py::handle xI, py::handle xJ, py::handle yI,
                            py::handle yJ, py::handle zI, py::handle zJ, py::handle label) {
    State& st = *st_;
    if (s->own || !st.threeD)
        return line(s, pyops::list_of(xI, xJ), pyops::list_of(yI, yJ), pyops::list_of(zI, zJ),
                    label);
    if (all_exact_floats({xI, xJ, yI, yJ, zI, zJ}))
        return make_line_(s, pair_values(st.atleast_1d, xI, xJ), pair_values(st.atleast_1d, yI, yJ),
                          pair_values(st.atleast_1d, zI, zJ), label);
    return line(s, pyops::list_of(xI, xJ), pyops::list_of(yI, yJ), pyops::list_of(zI, zJ), label);
}

// Line2D(x, y, **style) added as add_line adds it; on 3-D axes turned into a Line3D at z, as
// Axes3D.plot does after its 2-D plot.
py::object Artists::make_line_(const StyleRef& s, py::handle x, py::handle y, py::handle z,
                               py::handle label, const double* known) {
    State& st = *st_;
    const std::size_t n = py::len(x);
    if (n != py::len(y) || (z && py::len(z) != n) ||
        (!known && (!plain_values(x) || !plain_values(y) || (z && !plain_values(z))))) {
        // plot's own words for unequal data, and its own way with values that are not plain numbers
        return z ? own_plot_(s, {x, y, z}, label) : own_plot_(s, {x, y}, label);
    }
    if (st.threeD && st.hadData < 0) st.hadData = pyops::truthy(st.ax.attr("has_data")()) ? 1 : 0;
    std::vector<PyObject*> values;
    values.reserve(s->values.size());
    for (const py::object& v : s->values) values.push_back(v.ptr());
    if (label) values[s->labelAt] = label.ptr();
    // An unlabelled line takes its child name from its constructor, as a script writes it: the
    // label add_line would set after.
    py::str childName;
    const bool unlabelled = values[s->labelAt] == Py_None;
    if (unlabelled) childName = st.child_name(), values[s->labelAt] = childName.ptr();
    py::object line = call_named(st.Line2D, {x.ptr(), y.ptr()}, s->names, values);
    if (!unlabelled) st.child_label(line);  // a label whose text is empty
    if (z) st.art3d.attr("line_2d_to_3d")(line, "zs"_a = z, "zdir"_a = "z");
    st.adopt(line, true, s->fresh);
    if (n > 0) st.lineVertices = true;
    st.keep(line);
    st.in_autoscale(line);
    if (z) {
        st.take_points(x, y, z);
    } else if (known) {
        st.take_point_pair(known[0], known[1], known[2], known[3]);
    } else {
        st.take_points(x, y);
    }
    st.pending = true;
    return line;
}

py::object Artists::own_plot_(const StyleRef& s, std::initializer_list<py::handle> data,
                              py::handle label) {
    State& st = *st_;
    flush();
    py::dict kw = pyops::copy_of(s->keywords);
    if (label) kw["label"] = label;
    py::list args;
    for (py::handle d : data) args.append(d);
    if (s->fmt) args.append(s->fmt);
    return pyops::single_item(callers_code(st.ax.attr("plot"))(*args, **kw));
}

py::object Artists::polygon(const StyleRef& s, py::handle xs, py::handle ys, py::handle label) {
    State& st = *st_;
    py::object x, y;
    if (!s->own) x = values_of(st.atleast_1d, xs), y = values_of(st.atleast_1d, ys);
    if (s->own || py::len(x) != py::len(y) || py::len(x) == 0 || py::len(x.attr("shape")) != 1 ||
        py::len(y.attr("shape")) != 1) {
        flush();
        py::dict kw = pyops::copy_of(s->keywords);
        if (label) kw["label"] = label;
        return pyops::single_item(callers_code(st.ax.attr("fill"))(xs, ys, s->fmt, **kw));
    }
    py::dict made = pyops::copy_of(s->made);
    if (label) made["label"] = label;
    py::object poly = st.Polygon(st.column_stack(py::make_tuple(x, y)), **made);
    if (PyDict_GET_SIZE(s->update.ptr()) > 0)
        call_method1(poly, st.n_internal_update, pyops::copy_of(s->update));
    st.adopt(poly, true, s->fresh);
    st.keep(poly);
    st.in_autoscale(poly);
    // The polygon's vertices are these points, closed by a copy of the first: the same limits.
    st.take_points(x, y);
    st.pending = true;
    return poly;
}

py::object Artists::dots(const StyleRef& s, py::handle xs, py::handle ys, py::handle label) {
    State& st = *st_;
    auto own = [&] {
        py::dict kw = pyops::copy_of(s->keywords);
        if (label) kw["label"] = label;
        return scatter(xs, ys, kw);
    };
    if (s->own) return own();
    // A list or tuple of finite floats is its own offsets, unmasked: what numpy.ma makes of it.
    std::vector<double> fx, fy;
    py::object offsets;
    if (finite_floats(xs, fx) && finite_floats(ys, fy) && fx.size() == fy.size() && !fx.empty()) {
        py::array_t<double> xy({static_cast<py::ssize_t>(fx.size()), py::ssize_t{2}});
        double* out = xy.mutable_data();
        for (std::size_t k = 0; k < fx.size(); ++k) *out++ = fx[k], *out++ = fy[k];
        offsets = st.ma_array(xy, "mask"_a = false);
    } else {
        py::object ravel = st.np.attr("ma").attr("ravel");
        py::object x = ravel(xs), y = ravel(ys);
        const py::ssize_t n = py::len(x);
        auto finite = [&](const py::object& v) {
            auto a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
                v.attr("filled")(std::nan("")));
            if (!a) return false;
            for (py::ssize_t k = 0; k < a.size(); ++k)
                if (!std::isfinite(a.data()[k])) return false;
            return true;
        };
        // Masked or non-finite points take scatter's own mask rules.
        if (n == 0 || static_cast<py::ssize_t>(py::len(y)) != n || !plain_values(x) ||
            !plain_values(y) || pyops::truthy(st.np.attr("ma").attr("is_masked")(x)) ||
            pyops::truthy(st.np.attr("ma").attr("is_masked")(y)) || !finite(x) || !finite(y))
            return own();
        offsets = st.ma_array(st.column_stack(py::make_tuple(x.attr("data"), y.attr("data"))),
                              "mask"_a = false);
        auto take = [](std::vector<double>& to, const py::object& values) {
            // numpy's own error when the values have no float form (ensure would drop it)
            py::array_t<double, py::array::c_style | py::array::forcecast> a(values.attr("data"));
            to.assign(a.data(), a.data() + a.size());
        };
        take(fx, x);
        take(fy, y);
    }
    py::object coll = st.PathCollection(
        py::make_tuple(s->path), s->sizes, "facecolors"_a = s->facecolors,
        "edgecolors"_a = s->edgecolors, "linewidths"_a = py::none(), "offsets"_a = offsets,
        "offset_transform"_a = st.transData, "alpha"_a = py::none());
    call_method1(coll, st.n_set_transform, st.IdentityTransform());
    py::dict update = pyops::copy_of(s->update);
    if (label) update["label"] = label;
    call_method1(coll, st.n_internal_update, update);
    st.child_label(coll);
    st.keep(coll);
    st.adopt(coll, true);
    st.in_autoscale(coll);
    st.X.insert(st.X.end(), fx.begin(), fx.end());
    st.Y.insert(st.Y.end(), fy.begin(), fy.end());
    st.pending = true;
    return coll;
}

py::object Artists::text(const StyleRef& s, py::handle x, py::handle y, py::handle text,
                         const py::dict& extra) {
    State& st = *st_;
    if (s->own || st.threeD) {
        py::dict kw = pyops::copy_of(s->keywords);
        for (auto item : extra) kw[item.first] = item.second;
        // On 3-D axes a text of two coordinates is Axes3D's text2D.
        return callers_code(st.ax.attr(st.threeD ? "text2D" : "text"))(x, y, text, **kw);
    }
    return make_text_(s, x, y, text, extra);
}

py::object Artists::text(const StyleRef& s, py::handle x, py::handle y, py::handle z,
                         py::handle text, const py::dict& extra) {
    State& st = *st_;
    if (s->own || !st.threeD) {
        py::dict kw = pyops::copy_of(s->keywords);
        for (auto item : extra) kw[item.first] = item.second;
        return callers_code(st.ax.attr("text"))(x, y, z, text, **kw);
    }
    return make_text_(s, x, y, text, extra, z);
}

// Text(x, y, text=s, **keywords) added as Axes.text adds it; at z, turned into a Text3D as
// Axes3D.text turns it.
py::object Artists::make_text_(const StyleRef& s, py::handle x, py::handle y, py::handle text,
                               const py::dict& extra, py::handle z) {
    State& st = *st_;
    py::dict kw = pyops::copy_of(s->textKeywords);
    kw["text"] = text;
    for (auto item : extra) kw[item.first] = item.second;
    py::object t = st.Text(x, y, **kw);
    if (z) st.art3d.attr("text_2d_to_3d")(t, z, py::none());
    if (call_method0(t, st.n_get_clip_path).is_none()) st.clip_to_axes(t);
    st.adopt(t, false);
    st.keep(t);
    return t;
}

py::object Artists::annotation(const StyleRef& s, py::handle text, py::handle xy,
                               const py::dict& extra) {
    State& st = *st_;
    py::dict kw = pyops::copy_of(s->textKeywords);
    for (auto item : extra) kw[item.first] = item.second;
    if (s->own) return callers_code(st.ax.attr("annotate"))(text, xy, **kw);
    py::object a = st.Annotation(text, xy, **kw);
    call_method1(a, st.n_set_transform, st.IdentityTransform());
    if (kw.contains("clip_on") && pyops::truthy(kw["clip_on"]) &&
        call_method0(a, st.n_get_clip_path).is_none())
        st.clip_to_axes(a);
    st.adopt(a, false);
    st.keep(a);
    return a;
}

py::object Artists::arrow(py::handle x, py::handle y, py::handle dx, py::handle dy,
                          const py::dict& keywords) {
    State& st = *st_;
    if (st.threeD || st.own) {
        flush();
        return callers_code(st.ax.attr("arrow"))(x, y, dx, dy, **keywords);
    }
    py::object a = st.FancyArrow(x, y, dx, dy, **keywords);
    st.adopt(a, true);
    st.keep(a);
    st.in_autoscale(a);
    py::object xy = a.attr("get_xy")();
    if (py::len(xy) > 0)
        st.take_points(xy[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)],
                       xy[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 1)]);
    st.pending = true;
    return a;
}

// add_artist's steps: the patch joins the axes' children, clipped to the axes, and widens no
// limits.
py::object Artists::add_patch_artist(py::handle patch, bool fresh) {
    State& st = *st_;
    if (st.own) return callers_code(st.ax.attr("add_artist"))(patch);
    st.keep(patch);
    // Only matplotlib's own Circle is known to be fresh: a caller's class may set more.
    st.adopt(patch, true, fresh && py::type::of(patch).is(st.plainCircle));
    return py::reinterpret_borrow<py::object>(patch);
}

py::object Artists::scatter_3d(py::handle xs, py::handle ys, py::handle zs, py::handle fourth,
                               const py::dict& keywords) {
    flush();
    const py::object scatter = callers_code(st_->ax.attr("scatter"));
    if (!fourth) return scatter(xs, ys, zs, **keywords);
    return scatter(xs, ys, zs, fourth, **keywords);
}

py::object Artists::scatter(py::handle xs, py::handle ys, const py::dict& keywords) {
    flush();
    return callers_code(st_->ax.attr("scatter"))(xs, ys, **keywords);
}

void Artists::flush() {
    State& st = *st_;
    if (!st.pending) return;
    st.pending = false;
    if (!st.X.empty()) {
        py::object x = float_vector(st.X), y = float_vector(st.Y);
        py::object xy = st.column_stack(py::make_tuple(x, y));
        if (st.threeD && st.Z.size() == st.X.size()) {
            st.ax.attr("auto_scale_xyz")(x, y, float_vector(st.Z), py::bool_(st.hadData == 1));
        }
        // Axes3D leaves update_datalim empty; its plot widens the 2-D limits through the base
        // class.
        py::module_::import("matplotlib.axes").attr("Axes").attr("update_datalim")(st.ax, xy);
    }
    if (st.lineVertices) st.ax.attr("ignore_existing_data_limits") = false;
    st.ax.attr("autoscale")(py::none());
    st.X.clear();
    st.Y.clear();
    st.Z.clear();
    st.lineVertices = false;
    st.hadData = -1;
}

void Artists::take_in(const py::list& xs, const py::list& ys, const py::list& zs) {
    State& st = *st_;
    if (xs.empty() || (st.threeD && zs.empty())) return;
    if (st.own) {
        // Axes that only act like matplotlib's keep their own limits; matplotlib's own axes take
        // the points now, through the calls the layer's flush makes.
        py::object Axes = py::module_::import("matplotlib.axes").attr("Axes");
        if (!py::isinstance(st.ax, Axes)) return;
        py::object np = py::module_::import("numpy");
        py::object x = np.attr("asarray")(xs, "dtype"_a = "float"),
                   y = np.attr("asarray")(ys, "dtype"_a = "float");
        if (st.threeD)
            st.ax.attr("auto_scale_xyz")(x, y, np.attr("asarray")(zs, "dtype"_a = "float"),
                                         st.ax.attr("has_data")());
        Axes.attr("update_datalim")(st.ax, np.attr("column_stack")(py::make_tuple(x, y)));
        st.ax.attr("autoscale")(py::none());
        return;
    }
    if (st.threeD && st.hadData < 0) st.hadData = pyops::truthy(st.ax.attr("has_data")()) ? 1 : 0;
    st.take_points(xs, ys, st.threeD ? py::handle(zs) : py::handle());
    st.pending = true;
}

void Artists::finish() {
    flush();
    if (st_->drawn) st_->ax.attr("stale") = true;
    st_->drawn = false;
}

}  // namespace rv
