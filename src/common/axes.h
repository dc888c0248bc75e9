// Typed facade over one matplotlib Axes: the drawing calls a view makes, positional arguments and
// keywords passed through as given, matplotlib's exceptions passed through unchanged.
#pragma once

#include "common/pyops.h"

#include <pybind11/pybind11.h>

#include <array>
#include <string>
#include <utility>

namespace py = pybind11;

namespace rv {

// The three axis titles of a view: "X", "Y", "Z", or on 3-D axes the caller's
// transformAxes3DTitles(["X", "Y", "Z"], verticalAxis), which moves the vertical axis up.
inline std::array<py::object, 3> axis_titles(py::handle transformAxes3DTitles, py::handle verticalAxis, bool threeD) {
    py::list xyz;
    for (const char* t : {"X", "Y", "Z"}) xyz.append(t);
    if (!threeD) return {xyz[0], xyz[1], xyz[2]};
    py::object titles = py::reinterpret_borrow<py::object>(transformAxes3DTitles)(xyz, verticalAxis);
    return {titles[py::int_(0)], titles[py::int_(1)], titles[py::int_(2)]};
}

class Axes {
public:
    Axes() = default;
    explicit Axes(py::object ax) : ax_(std::move(ax)) {}

    template <typename... Args>
    py::object plot(Args&&... args) const { return call("plot", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object fill(Args&&... args) const { return call("fill", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object scatter(Args&&... args) const { return call("scatter", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object text(Args&&... args) const { return call("text", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object annotate(Args&&... args) const { return call("annotate", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object arrow(Args&&... args) const { return call("arrow", std::forward<Args>(args)...); }
    template <typename... Args>
    void set_title(Args&&... args) const { call("set_title", std::forward<Args>(args)...); }
    template <typename... Args>
    void axis(Args&&... args) const { call("axis", std::forward<Args>(args)...); }
    template <typename... Args>
    void tick_params(Args&&... args) const { call("tick_params", std::forward<Args>(args)...); }
    template <typename... Args>
    void set_aspect(Args&&... args) const { call("set_aspect", std::forward<Args>(args)...); }
    // Elevation and azimuth of 3-D axes, given as the items of `angles` (`view_init(*angles)`).
    void view_init(py::handle angles) const { ax_.attr("view_init")(*py::reinterpret_borrow<py::object>(angles)); }
    // view_init(elev): the elevation alone; the azimuth stays the axes' initial one.
    void view_init_elevation(py::handle elev) const { ax_.attr("view_init")(elev); }
    template <typename... Args>
    void grid(Args&&... args) const { call("grid", std::forward<Args>(args)...); }
    // The x axis's own grid, `ax.xaxis.grid(...)`: lines at the x ticks only.
    template <typename... Args>
    void xaxis_grid(Args&&... args) const { ax_.attr("xaxis").attr("grid")(std::forward<Args>(args)...); }
    template <typename... Args>
    void set_xlabel(Args&&... args) const { call("set_xlabel", std::forward<Args>(args)...); }
    template <typename... Args>
    void set_ylabel(Args&&... args) const { call("set_ylabel", std::forward<Args>(args)...); }
    template <typename... Args>
    void set_zlabel(Args&&... args) const { call("set_zlabel", std::forward<Args>(args)...); }
    template <typename... Args>
    void legend(Args&&... args) const { call("legend", std::forward<Args>(args)...); }
    // The axis titles at `labelSize` and the tick labels at `tickSize`, x then y, then z on 3-D
    // axes: how every model view labels its axes.
    void label_axes(py::handle xTitle, py::handle yTitle, py::handle zTitle, py::handle labelSize, py::handle tickSize,
                    bool threeD) const {
        call("set_xlabel", xTitle, py::arg("fontsize") = labelSize);
        call("set_ylabel", yTitle, py::arg("fontsize") = labelSize);
        call("tick_params", "x", py::arg("labelsize") = tickSize);
        call("tick_params", "y", py::arg("labelsize") = tickSize);
        if (!threeD) return;
        call("set_zlabel", zTitle, py::arg("fontsize") = labelSize);
        call("tick_params", "z", py::arg("labelsize") = tickSize);
    }
    void set_facecolor(py::handle colour) const { call("set_facecolor", colour); }
    py::object add_artist(py::handle artist) const { return call("add_artist", artist); }

    // The axes' patches, in the order they were added.
    py::list patches() const { return py::list(ax_.attr("patches")); }
    // Widens the data limits to take in the points (a sequence of (x, y)).
    void update_datalim(py::handle points) const { call("update_datalim", points); }
    // Marks the view limits stale, so they follow the data when next read (on the axes whose
    // autoscaling is on); requests made while adding artists merge with this one.
    void request_autoscale() const { call("autoscale", py::none()); }

    // A bound method fetched once, for a walk that calls it per artist.
    py::object method(const char* name) const { return ax_.attr(name); }

    // A plot call that must make exactly one line (`line, = ax.plot(...)`).
    template <typename... Args>
    py::object plot_line(Args&&... args) const { return pyops::single_item(plot(std::forward<Args>(args)...)); }

    // The handles half of get_legend_handles_labels().
    py::object legend_handles() const { return call("get_legend_handles_labels")[py::int_(0)]; }

    // Which sides carry ticks: "left"/"right" for y, "bottom"/"top" for x.
    void set_xticks_position(const char* where) const { ax_.attr("xaxis").attr("set_ticks_position")(where); }
    void set_yticks_position(const char* where) const { ax_.attr("yaxis").attr("set_ticks_position")(where); }

    py::object spine(const char* side) const { return ax_.attr("spines")[side]; }

    // Tick labels and tick lines of "x" or "y" (as the axes report them now).
    py::object ticklabels(const char* axis) const { return call((std::string("get_") + axis + "ticklabels").c_str()); }
    py::object ticklines(const char* axis) const { return call((std::string("get_") + axis + "ticklines").c_str()); }

    // Limits of "x", "y" or "z"; `suffix` "3d" for the 3-D spellings (get_xlim3d ...).
    py::object get_lim(const char* axis, const char* suffix = "") const { return call(lim("get_", axis, suffix).c_str()); }
    void set_lim(const char* axis, py::handle limits, const char* suffix = "") const {
        call(lim("set_", axis, suffix).c_str(), limits);
    }
    void set_lim(const char* axis, py::handle low, py::handle high) const { call(lim("set_", axis, "").c_str(), low, high); }

    const py::object& object() const { return ax_; }

    // Whether these are matplotlib's 3-D axes (`ax.name == "3d"`).
    bool is_3d() const { return is_3d(ax_); }
    static bool is_3d(py::handle ax) { return pyops::eq(pyops::attribute_or_none(ax, "name"), py::str("3d")); }

    // Holds the axes' autoscaling off while many artists are added, then hands it back as one
    // request, so the limits come out as if it had never been off. Otherwise matplotlib re-runs a
    // full autoscale (over every artist so far) on each scatter that follows a plot.
    class AutoscalePause {
    public:
        explicit AutoscalePause(py::object ax) : ax_(std::move(ax)) { ax_.attr("set_autoscale_on")(false); }
        AutoscalePause(const AutoscalePause&) = delete;
        AutoscalePause& operator=(const AutoscalePause&) = delete;
        AutoscalePause(AutoscalePause&&) = default;
        // The normal way out: errors propagate.
        void resume() {
            if (!ax_) return;
            py::object ax = std::move(ax_);
            ax.attr("autoscale")(true);
            // 3-D axes keep view limits of their own, which a pending request does not reach
            // before a drawing reads them (to make its scales equal): the limits are set from the
            // data drawn now.
            if (is_3d(ax)) ax.attr("autoscale_view")();
        }
        // Reached without resume() only while a drawing error unwinds: the figures made so far stay
        // open, so they get their autoscaling back. That error is the one to report, so a failure
        // here is dropped rather than thrown from a destructor.
        ~AutoscalePause() {
            if (!ax_) return;
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            PyObject* r = PyObject_CallMethod(ax_.ptr(), "autoscale", "O", Py_True);
            if (r) Py_DECREF(r); else PyErr_Clear();
            PyErr_Restore(type, value, traceback);
        }

    private:
        py::object ax_;
    };
    AutoscalePause pause_autoscale() const { return AutoscalePause(ax_); }

private:
    template <typename... Args>
    py::object call(const char* method, Args&&... args) const {
        return ax_.attr(method)(std::forward<Args>(args)...);
    }

    static std::string lim(const char* verb, const char* axis, const char* suffix) {
        return std::string(verb) + axis + "lim" + suffix;
    }

    py::object ax_;
};

}  // namespace rv
