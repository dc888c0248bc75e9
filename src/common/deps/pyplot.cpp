/*
 * Creates a drawing's figure, either a new one of its own under a fresh name or the caller's
 * figure and axes from FigAx, and refuses a FigAx it cannot draw into. Pyplot::open compares FigAx
 * with an empty list: equal means a new figure named by fresh_figure_name and built by new_figure,
 * and anything else goes through given_figure. check_given runs that same given_figure ahead of
 * time and discards its result. given_figure first checks the shape and duck-typed contents of
 * FigAx, then compares the axes' 3-D kind with GivenAxes::dimension. ClosesOnFailure's destructor
 * closes a watched figure only while an exception from inside its own scope is unwinding.
 */
#include "common/deps/pyplot.h"

#include "common/deps/stdlib.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <span>
#include <string_view>

namespace rv {

bool Pyplot::is_open(py::handle label) const {
    return pyops::contains(plt().attr("get_figlabels")(), label);
}

py::str fresh_figure_name(py::handle prefix) {
    // Checked before Pyplot or Random is made, so a prefix that is not text raises TypeError
    // without any randint call.
    if (!PyUnicode_Check(prefix.ptr()))
        pyops::raise(PyExc_TypeError,
                     py::str("a figure name must be text, not {}").format(pyops::tp_name(prefix)));
    auto join = [&](py::handle number) {
        // PyUnicode_Concat joins the texts as Python's + does, so a prefix holding lone surrogates
        // still yields a name; for example, prefix "Model" and a draw of 42 give "Model42".
        return py::str(pyops::owned(PyUnicode_Concat(prefix.ptr(), py::str(number).ptr())));
    };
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
    // None or any text goes out as plot's format with no keywords and is not checked here: plot
    // judges a text it cannot read.
    if (value.is_none() || PyUnicode_Check(value.ptr()))
        return {py::reinterpret_borrow<py::object>(value), py::dict()};
    if (!Pyplot().is_colour(value))
        pyops::raise(PyExc_ValueError,
                     py::str("{}: {} must be a colour (a name such as 'blue', a format letter such "
                             "as 'r', or an RGB or RGBA tuple), not {!r}")
                         .format(view, option, value));
    // A tuple such as (1, 0, 0) yields an empty fmt and {"color": (1, 0, 0)}, since plot would
    // read a bare tuple as more data.
    py::dict keywords;
    keywords["color"] = value;
    return {py::object(), keywords};
}

namespace {

constexpr const char* kFigAxForm =
    "give [figure, axes] (fig, ax = plt.subplots(); FigAx=[fig, ax]), or leave FigAx an empty list "
    "for a figure of the drawing's own";

bool is_instance_of(py::handle value, const char* module, const char* type) {
    return py::isinstance(value, py::module_::import(module).attr(type));
}

py::object type_name(py::handle value) { return py::type::of(value).attr("__name__"); }

// The first of `names` that `value` has no attribute of, or nullptr.
const char* first_missing(py::handle value, std::span<const char* const> names) {
    for (const char* name : names)
        if (!PyObject_HasAttrString(value.ptr(), name)) return name;
    return nullptr;
}

constexpr const char* kFigureCalls[] = {"savefig", "add_subplot"};

// FigAx[0] and FigAx[1], as check_given refuses them.
FigureAxes given_figure(py::handle FigAx, const char* view, std::span<const char* const> calls) {
    if (!PyList_Check(FigAx.ptr()) && !PyTuple_Check(FigAx.ptr())) {
        // A negative length means the object has no length at all; that lookup's error is cleared
        // so only the FigAx message reaches the caller, while a sized object of another type gets
        // the list-or-tuple message below.
        if (PyObject_Length(FigAx.ptr()) < 0) {
            PyErr_Clear();
            pyops::raise(PyExc_TypeError,
                         py::str("{}: FigAx holds no figure and axes ({} has no items): {}")
                             .format(view, type_name(FigAx), kFigAxForm));
        }
        pyops::raise(PyExc_TypeError,
                     py::str("{}: FigAx must be a list or tuple [figure, axes], not {}: {}")
                         .format(view, type_name(FigAx), kFigAxForm));
    }
    const Py_ssize_t n = py::len(FigAx);
    if (n < 2)
        pyops::raise(PyExc_IndexError, py::str("{}: FigAx holds {} item{}, and a drawing into "
                                               "given axes needs the figure and the axes: {}")
                                           .format(view, n, n == 1 ? "" : "s", kFigAxForm));
    // A third item is no second axes the drawing would fill: it would be passed over unseen.
    if (n > 2)
        pyops::raise(PyExc_TypeError,
                     py::str("{}: FigAx holds {} items, not the two of a figure and its axes: {}")
                         .format(view, n, kFigAxForm));
    py::object figure = FigAx[py::int_(0)], axes = FigAx[py::int_(1)];
    // Only matplotlib's own Axes and FigureBase types are caught here; objects of other types fall
    // through to the attribute checks.
    if (is_instance_of(figure, "matplotlib.axes", "Axes") ||
        is_instance_of(axes, "matplotlib.figure", "FigureBase"))
        pyops::raise(PyExc_TypeError,
                     py::str("{}: FigAx holds [{}, {}], the figure and the axes the wrong way "
                             "round or in their place: {}")
                         .format(view, type_name(figure), type_name(axes), kFigAxForm));
    // Duck-typed: the figure need only offer savefig and add_subplot, and the message names the
    // first one missing.
    if (const char* missing = first_missing(figure, kFigureCalls))
        pyops::raise(PyExc_TypeError,
                     py::str("{}: FigAx[0] is not a figure ({} has no {!r}): {}")
                         .format(view, type_name(figure), py::str(missing), kFigAxForm));
    if (const char* missing = first_missing(axes, calls))
        pyops::raise(
            PyExc_TypeError,
            py::str("{}: FigAx[1] is not axes this drawing can draw into ({} has no {!r}): {}")
                .format(view, type_name(axes), py::str(missing), kFigAxForm));
    return {figure, Axes(axes)};
}

// The given figure and axes, checked against the drawing's dimension.
FigureAxes given_figure(py::handle FigAx, const GivenAxes& given) {
    FigureAxes out = given_figure(FigAx, given.view, given.calls);
    // "flat" is matched by whole text, and 3-D by the first character only, so "3D" counts as 3-D
    // while "1D" and "2D" do not.
    const bool flat = std::string_view(given.dimension) == kFlatDrawing;
    const bool threeD = !flat && given.dimension[0] == '3';
    // A match returns at once: "3D" with 3-D axes, or "1D", "2D" or "flat" with axes that are not
    // 3-D.
    if (threeD == out.ax.is_3d()) return out;
    if (threeD)
        pyops::raise(
            PyExc_ValueError,
            py::str("{} draws this model in 3D, and the axes given in FigAx are not 3-D: give axes "
                    "made with projection='3d', or leave FigAx empty for a figure of its own")
                .format(given.view));
    if (flat)
        pyops::raise(
            PyExc_ValueError,
            py::str("{} draws in 2D only, and the axes given in FigAx are 3-D: give 2-D axes (made "
                    "without projection='3d'), or leave FigAx empty for a figure of its own")
                .format(given.view));
    // Reached only for "1D" or "2D" with 3-D axes; the positional fields put the view's name and
    // the model's dimension into the message.
    pyops::raise(
        PyExc_ValueError,
        py::str("{0} draws this model in {1}, and the axes given in FigAx are 3-D: give 2-D axes "
                "(made without projection='3d'), or leave FigAx empty for a figure of its own")
            .format(given.view, given.dimension));
}

}  // namespace

void Pyplot::check_given(py::handle FigAx, const GivenAxes& given) {
    // Only the raising matters here; the checked figure and axes are dropped.
    if (!pyops::eq(FigAx, py::list())) given_figure(FigAx, given);
}

OpenedFigure Pyplot::open(py::handle FigAx, py::handle prefix, const FigureLook& look,
                          const GivenAxes& given) const {
    if (pyops::eq(FigAx, py::list())) {
        FigureAxes made = new_figure(fresh_figure_name(prefix), look.figure, look.axes);
        return {made.figure, made.ax, true};
    }
    // A given FigAx is checked again even if check_given already ran, and own is false so
    // ClosesOnFailure::watch passes it by.
    FigureAxes out = given_figure(FigAx, given);
    return {out.figure, out.ax, false};
}

ClosesOnFailure::~ClosesOnFailure() {
    // pending_ counts the exceptions in flight at construction, so the figure is closed only when
    // unwinding began inside the guard's scope; an unset figure_ means nothing was watched.
    if (!figure_ || std::uncaught_exceptions() <= pending_) return;
    keeping_pending_error([&] { Pyplot().close(figure_); });
}

}  // namespace rv
