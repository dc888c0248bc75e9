// The matplotlib internals the artist layer reads, named here and nowhere else. The layer makes
// artists as matplotlib's own plot / fill / scatter / text / annotate / arrow calls make them, less
// their limits update per artist, and for that it needs a few names matplotlib keeps to itself.
// The module-wide ones are looked up once per process, an axes' own once per drawing. A release
// that renamed one does not break a drawing: the job that needs it goes through matplotlib's public
// calls instead (the same artists, slower), and one warning per process names what is missing and
// the matplotlib release to install.
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// Looked up on first use and kept for the process; an empty object where matplotlib lacks the
// name.
struct MatplotlibInternals {
    // matplotlib.axes._base._process_plot_format: "k--" -> (linestyle, marker, colour), plot's
    // and fill's format parser.
    py::object process_plot_format;
    // matplotlib.cbook._broadcast_with_masks: Axes3D.plot's broadcast of x, y and z.
    py::object broadcast_with_masks;
    // Artist._set_in_autoscale and Artist._internal_update, and the `_remove_method` every new
    // artist carries: what add_line and its siblings set on an artist they add.
    bool artistHooks = false;
    // Whether this release marks the children relim takes (Artist._in_autoscale, 3.11 on).
    bool marksAutoscale = false;
};

const MatplotlibInternals& matplotlib_internals();

// One axes' internals, looked up once per drawing; an empty object where missing.
struct AxesInternals {
    py::object children;      // ax._children: the list add_line and its siblings append to
    py::object mouseoverSet;  // ax._mouseover_set: the artists that answer mouse-over events
    // the property cycle's entries: ax._get_lines._prop_cycle._cycler_items from matplotlib 3.11,
    // ax._get_lines._cycler_items before
    py::object cycleItems;
    // ax.ignore_existing_data_limits, which plot clears once a line is drawn
    bool limitsFlag = false;

    // What the layer's jobs need: adding artists itself (with the module-wide artist hooks), and
    // resolving line and fill styles itself (with the format parser).
    bool adding() const { return children && mouseoverSet; }
    bool styles() const { return cycleItems && limitsFlag; }
};

// The internals of `ax`, a matplotlib Axes. Warns (once per process, with what matplotlib_internals
// lacks) when any is missing.
AxesInternals axes_internals(py::handle ax);

// Whether the class of `ax` (a matplotlib Axes) has its own version of a drawing call the layer
// would make in matplotlib's place (plot, fill, scatter, text, annotate, arrow, or the add_line /
// add_patch / add_collection / add_artist they go through): such axes get matplotlib's own calls,
// so a subclass's own method is called. 3-D axes compare with Axes3D, whose own calls the layer
// follows.
bool overrides_drawing_calls(py::handle ax, bool threeD);

}  // namespace rv
