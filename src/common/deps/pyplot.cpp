#include "common/deps/pyplot.h"

#include "common/deps/stdlib.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

namespace rv {

bool Pyplot::is_open(py::handle label) const { return pyops::contains(plt_.attr("get_figlabels")(), label); }

py::str fresh_figure_name(py::handle prefix) {
    if (!PyUnicode_Check(prefix.ptr())) {
        PyErr_Format(PyExc_TypeError, "a figure name must be text, not %.200s", Py_TYPE(prefix.ptr())->tp_name);
        throw py::error_already_set();
    }
    auto join = [&](py::handle number) { return py::str(pyops::owned(PyUnicode_Concat(prefix.ptr(), py::str(number).ptr()))); };
    Pyplot plt;
    Random random;
    // Bounded: a randint patched to a constant must still end.
    for (int attempt = 0; attempt < 200; ++attempt) {
        py::str name = join(random.randint(py::int_(1), py::int_(100)));
        if (!plt.is_open(name)) return name;
    }
    // Draws kept landing on open figures: the first free number, 1 to 100 and then above.
    for (long long n = 1;; ++n) {
        py::str name = join(py::int_(n));
        if (!plt.is_open(name)) return name;
    }
}

py::str fresh_figure_name(const char* prefix) { return fresh_figure_name(py::str(prefix)); }

bool Pyplot::is_colour(py::handle value) const {
    return pyops::truthy(py::module_::import("matplotlib.colors").attr("is_color_like")(value));
}

ColourFormat colour_format(py::handle value, const char* view, const char* option) {
    if (value.is_none() || PyUnicode_Check(value.ptr())) return {py::reinterpret_borrow<py::object>(value), py::dict()};
    if (!Pyplot().is_colour(value))
        pyops::raise(PyExc_ValueError, py::str("{}: {} must be a colour (a name such as 'blue', a format letter such as 'r', or an RGB "
                                              "or RGBA tuple), not {!r}")
                                          .format(view, option, value));
    py::dict keywords;
    keywords["color"] = value;
    return {py::object(), keywords};
}

namespace {

constexpr const char* kFigAxForm = "give [figure, axes] (fig, ax = plt.subplots(); FigAx=[fig, ax]), or leave FigAx an empty list for a "
                                   "figure of the drawing's own";

bool is_instance_of(py::handle value, const char* module, const char* type) {
    return py::isinstance(value, py::module_::import(module).attr(type));
}

// FigAx[0] and FigAx[1], as open refuses them.
FigureAxes given_figure(py::handle FigAx, const char* view) {
    const Py_ssize_t n = PyObject_Length(FigAx.ptr());
    if (n < 0) {
        PyErr_Clear();
        pyops::raise(PyExc_TypeError, py::str("{}: FigAx holds no figure and axes ({} has no items): {}")
                                          .format(view, py::type::of(FigAx).attr("__name__"), kFigAxForm));
    }
    if (n < 2)
        pyops::raise(PyExc_IndexError, py::str("{}: FigAx holds {} item{}, and a drawing into given axes needs the figure and the "
                                               "axes: {}")
                                           .format(view, n, n == 1 ? "" : "s", kFigAxForm));
    py::object figure = FigAx[py::int_(0)], axes = FigAx[py::int_(1)];
    if (is_instance_of(figure, "matplotlib.axes", "Axes") || is_instance_of(axes, "matplotlib.figure", "FigureBase"))
        pyops::raise(PyExc_TypeError, py::str("{}: FigAx holds [{}, {}], the figure and the axes the wrong way round or in their "
                                              "place: {}")
                                          .format(view, py::type::of(figure).attr("__name__"), py::type::of(axes).attr("__name__"),
                                                  kFigAxForm));
    return {figure, Axes(axes)};
}

// The given figure and axes, checked against the drawing's dimension.
FigureAxes given_figure(py::handle FigAx, const char* view, const char* dimension) {
    FigureAxes given = given_figure(FigAx, view);
    const bool threeD = dimension[0] == '3';
    if (threeD == given.ax.is_3d()) return given;
    if (threeD)
        pyops::raise(PyExc_ValueError,
                     py::str("{} draws this model in 3D, and the axes given in FigAx are not 3-D: give axes made with "
                             "projection='3d', or leave FigAx empty for a figure of its own")
                         .format(view));
    pyops::raise(PyExc_ValueError,
                 py::str("{0} draws this model in {1}, and the axes given in FigAx are 3-D: give 2-D axes (made without "
                         "projection='3d'), or leave FigAx empty for a figure of its own")
                     .format(view, dimension));
}

}  // namespace

OpenedFigure Pyplot::open(py::handle FigAx, py::handle prefix, const FigureLook& look, const char* view,
                          const char* dimension) const {
    if (pyops::eq(FigAx, py::list())) {
        FigureAxes made = new_figure(fresh_figure_name(prefix), look.figure, look.axes);
        return {made.figure, made.ax, true};
    }
    FigureAxes given = dimension ? given_figure(FigAx, view, dimension) : given_figure(FigAx, view);
    return {given.figure, given.ax, false};
}

ClosesOnFailure::~ClosesOnFailure() {
    if (!figure_ || std::uncaught_exceptions() <= pending_) return;
    keeping_pending_error([&] { Pyplot().close(figure_); });
}

}  // namespace rv
