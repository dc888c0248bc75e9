// Typed facade over matplotlib's pyplot and the figure-naming rule every drawing shares.
#pragma once

#include "common/deps/axes.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <span>
#include <string>

namespace py = pybind11;

namespace rv {

// A new figure and its one axes.
struct FigureAxes {
    py::object figure;
    Axes ax;
};

// What a drawing asks of axes the caller gives in FigAx.
struct GivenAxes {
    const char* view;                    // the drawing, for the messages
    std::span<const char* const> calls;  // the axes methods it calls on them
    // The drawing's dimension: "1D", "2D" or "3D" as the model's (3-D axes for "3D" only), or
    // kFlatDrawing for a drawing that is flat whatever the model (3-D axes refused).
    const char* dimension;
};
inline constexpr const char* kFlatDrawing = "flat";

// Where a drawing draws: a figure of its own, or the caller's figure and axes.
struct OpenedFigure {
    py::object figure;
    Axes ax;
    bool own;  // made for this drawing (the caller gave no FigAx): the drawing shows it, and closes
               // it on failure
};

// The keywords of a drawing's own figure (`figure(name, **figure)`) and of its one axes
// (`add_subplot(1, 1, 1, **axes)`).
struct FigureLook {
    py::dict figure;
    py::dict axes = py::dict();
};

class Pyplot {
public:
    Pyplot() : plt_(py::module_::import("matplotlib.pyplot")) {}

    template <typename... Args>
    py::object figure(Args&&... args) const {
        return plt().attr("figure")(std::forward<Args>(args)...);
    }
    void close(py::handle what) const { plt().attr("close")(what); }
    void close_all() const { plt().attr("close")(py::str("all")); }
    // Looked up on each call so a caller can replace pyplot.show; a window's show runs an event
    // loop, for as long as the window stays.
    void show() const { callers_code(plt().attr("show"))(); }
    // `label in plt.get_figlabels()`
    bool is_open(py::handle label) const;
    // figure(name, **figureOptions) and its one axes, add_subplot(1, 1, 1, **axesOptions): the
    // set-up of every drawing that makes its own figure.
    FigureAxes new_figure(py::handle name, const py::dict& figureOptions = py::dict(),
                          const py::dict& axesOptions = py::dict()) const {
        py::object fig = plt().attr("figure")(name, **figureOptions);
        return {fig, Axes(fig.attr("add_subplot")(1, 1, 1, **axesOptions))};
    }
    // Where a drawing draws, by its `FigAx` option, the one "own or given" rule of every drawing.
    // An empty list (`FigAx == []`, so an empty tuple does not count) asks for a new figure named
    // `prefix` + a fresh number (the name is drawn only then) in the drawing's look. Anything else
    // holds the caller's figure and axes, FigAx[0] and FigAx[1], checked by check_given first.
    OpenedFigure open(py::handle FigAx, py::handle prefix, const FigureLook& look,
                      const GivenAxes& given) const;
    // The checks of a FigAx that is not the empty list, each refusal naming FigAx and `view`:
    // TypeError for anything but a list or tuple of two items (IndexError for fewer), for
    // matplotlib's axes and figure the wrong way round, for an item 0 without `savefig` and
    // `add_subplot` and for an item 1 without one of the methods the drawing calls (stand-ins of
    // the caller's own making that offer them pass as they are); ValueError when the axes' kind
    // does not fit the drawing: 3-D axes (matplotlib's Axes3D, of any projection name) for a 3-D
    // drawing, other axes for any other, since the lines of the one would reach axes of the other
    // kind and come out garbled or break the caller's figure deep inside matplotlib. A drawing
    // that prints or reads more before its figure checks first; open checks again.
    static void check_given(py::handle FigAx, const GivenAxes& given);
    // Imports mpl_toolkits.mplot3d, which offers the "3d" projection to add_subplot.
    void enable_3d() const { py::module_::import("mpl_toolkits.mplot3d"); }
    // A colour map of matplotlib.cm by its name ("jet"): called with a value from 0 to 1, an RGBA
    // tuple.
    py::object colormap(const char* name) const { return plt().attr("cm").attr(name); }
    // The patch class matplotlib.patches.Circle, as pyplot offers it.
    py::object Circle() const { return plt().attr("Circle"); }
    // plt.subplots() without arguments: (figure, axes), the figure numbered by pyplot.
    py::tuple subplots() const { return plt().attr("subplots")(); }
    // plt.rc(group, **settings): process-wide defaults.
    template <typename... Kw>
    void rc(const char* group, Kw&&... settings) const {
        plt().attr("rc")(group, std::forward<Kw>(settings)...);
    }
    void style_use(const char* style) const { plt().attr("style").attr("use")(style); }
    // matplotlib.colors.is_color_like(value): a colour matplotlib reads (a name, a format letter, a
    // hex text, an RGB or RGBA tuple ...).
    bool is_colour(py::handle value) const;

    // pyplot itself, for code of the caller's that names it: a text evaluated in a namespace, a
    // drawer that takes it as an argument.
    const py::object& as_object() const { return plt(); }

private:
    // pyplot for a call on it: the running module call takes the model lock first, so no other
    // thread's drawing opens, names or closes a figure in between.
    const py::module_& plt() const {
        model_lock::take();
        return plt_;
    }
    py::module_ plt_;
};

// A colour option that a drawing hands to plot as its format: a text (or None) goes as the format,
// as given; another colour matplotlib reads (an RGB or RGBA tuple) as the `color` keyword, since
// plot would take a tuple for more data; anything else raises ValueError naming `view` and `option`
// (as plot does for a format it cannot read).
struct ColourFormat {
    py::object fmt;     // empty (no format at all) for a colour that goes as the keyword
    py::dict keywords;  // {"color": value}, or empty
};
ColourFormat colour_format(py::handle value, const char* view, const char* option);

// A figure a drawing made, closed again when the drawing fails before it is done, so a refusal or
// an error part-way through leaves no half-made figure open. A figure the caller gave is never
// watched. The error on its way out is kept.
class ClosesOnFailure {
public:
    ClosesOnFailure() : pending_(std::uncaught_exceptions()) {}
    ~ClosesOnFailure();
    ClosesOnFailure(const ClosesOnFailure&) = delete;
    ClosesOnFailure& operator=(const ClosesOnFailure&) = delete;

    void watch(py::object figure) { figure_ = std::move(figure); }
    // The figure a drawing opened, when it is the drawing's own.
    void watch(const OpenedFigure& opened) {
        if (opened.own) figure_ = opened.figure;
    }

private:
    int pending_;
    py::object figure_;
};

// prefix + a number drawn with random.randint(1, 100) (looked up per call) that names no open
// figure; when a bounded number of draws all land on open figures, the first free number counting
// from 1 (so above 100 when all 100 are open).
py::str fresh_figure_name(const char* prefix);

// The same for a prefix given by a caller: text only (TypeError otherwise), joined as Python joins
// texts, so any text the interpreter holds (lone surrogates too) makes a name.
py::str fresh_figure_name(py::handle prefix);

}  // namespace rv
