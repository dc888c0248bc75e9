// Typed facade over one matplotlib Axes: the calls a view makes on the axes themselves (titles,
// labels, ticks, limits, aspect), positional arguments and keywords passed through as given,
// matplotlib's exceptions passed through unchanged. Artists are made by the artist layer.
#pragma once

#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <array>
#include <string>
#include <utility>

namespace py = pybind11;

namespace rv {

// The three axis titles of a view: "X", "Y", "Z", or on 3-D axes the caller's
// transformAxes3DTitles(["X", "Y", "Z"], verticalAxis), which moves the vertical axis up.
inline std::array<py::object, 3> axis_titles(py::handle transformAxes3DTitles,
                                             py::handle verticalAxis, bool threeD) {
    py::list xyz;
    for (const char* t : {"X", "Y", "Z"}) xyz.append(t);
    if (!threeD) return {xyz[0], xyz[1], xyz[2]};
    py::object titles =
        py::reinterpret_borrow<py::object>(transformAxes3DTitles)(xyz, verticalAxis);
    return {titles[py::int_(0)], titles[py::int_(1)], titles[py::int_(2)]};
}

class Axes {
public:
    Axes() = default;
    explicit Axes(py::object ax) : ax_(std::move(ax)) {}

    template <typename... Args>
    void set_title(Args&&... args) const {
        call("set_title", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void axis(Args&&... args) const {
        call("axis", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void tick_params(Args&&... args) const {
        call("tick_params", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void set_aspect(Args&&... args) const {
        call("set_aspect", std::forward<Args>(args)...);
    }
    // Elevation and azimuth of 3-D axes, given as the items of `angles` (`view_init(*angles)`).
    void view_init(const py::tuple& angles) const {
        pyops::call_tuple(ax().attr("view_init"), angles);
    }
    template <typename... Args>
    void grid(Args&&... args) const {
        call("grid", std::forward<Args>(args)...);
    }
    // The x axis's own grid, `ax.xaxis.grid(...)`: lines at the x ticks only.
    template <typename... Args>
    void xaxis_grid(Args&&... args) const {
        ax().attr("xaxis").attr("grid")(std::forward<Args>(args)...);
    }
    template <typename... Args>
    void set_xlabel(Args&&... args) const {
        call("set_xlabel", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void set_ylabel(Args&&... args) const {
        call("set_ylabel", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void set_zlabel(Args&&... args) const {
        call("set_zlabel", std::forward<Args>(args)...);
    }
    template <typename... Args>
    void legend(Args&&... args) const {
        call("legend", std::forward<Args>(args)...);
    }
    // The axis titles at `labelSize` and the tick labels at `tickSize`, x then y, then z on 3-D
    // axes: how every model view labels its axes.
    void label_axes(py::handle xTitle, py::handle yTitle, py::handle zTitle, py::handle labelSize,
                    py::handle tickSize, bool threeD) const {
        using namespace pybind11::literals;
        call("set_xlabel", xTitle, "fontsize"_a = labelSize);
        call("set_ylabel", yTitle, "fontsize"_a = labelSize);
        call("tick_params", "x", "labelsize"_a = tickSize);
        call("tick_params", "y", "labelsize"_a = tickSize);
        if (!threeD) return;
        call("set_zlabel", zTitle, "fontsize"_a = labelSize);
        call("tick_params", "z", "labelsize"_a = tickSize);
    }
    void set_facecolor(py::handle colour) const { call("set_facecolor", colour); }
    // A colour bar of `mappable` beside these axes, made by their own figure
    // (`ax.figure.colorbar(mappable, ax=ax, **options)`): pyplot's colorbar makes it with the
    // current figure, which need not be theirs. The figure, like the axes, may be of the caller's
    // making: the call goes in as callers_code.
    template <typename... Kw>
    py::object colorbar(py::handle mappable, Kw&&... options) const {
        using namespace pybind11::literals;
        return callers_code(ax().attr("figure").attr("colorbar"))(mappable, "ax"_a = ax_,
                                                                  std::forward<Kw>(options)...);
    }

    // The axes' patches, in the order they were added.
    py::list patches() const { return pyops::read_list(ax().attr("patches")); }
    // Widens the data limits to take in the points (a sequence of (x, y)).
    void update_datalim(py::handle points) const { call("update_datalim", points); }
    // Marks the view limits stale, so they follow the data when next read (on the axes whose
    // autoscaling is on); requests made while adding artists merge with this one.
    void request_autoscale() const { call("autoscale", py::none()); }

    // The handles half of get_legend_handles_labels().
    py::object legend_handles() const { return call("get_legend_handles_labels")[py::int_(0)]; }

    // Which sides carry ticks: "left"/"right" for y, "bottom"/"top" for x.
    void set_xticks_position(const char* where) const {
        ax().attr("xaxis").attr("set_ticks_position")(where);
    }
    void set_yticks_position(const char* where) const {
        ax().attr("yaxis").attr("set_ticks_position")(where);
    }

    py::object spine(const char* side) const { return ax().attr("spines")[side]; }

    // Tick labels and tick lines of "x" or "y" (as the axes report them now).
    py::object ticklabels(const char* axis) const {
        return call((std::string("get_") + axis + "ticklabels").c_str());
    }
    py::object ticklines(const char* axis) const {
        return call((std::string("get_") + axis + "ticklines").c_str());
    }

    // Limits of "x", "y" or "z"; `suffix` "3d" for the 3-D spellings (get_xlim3d ...).
    py::object get_lim(const char* axis, const char* suffix = "") const {
        return call(lim("get_", axis, suffix).c_str());
    }
    void set_lim(const char* axis, py::handle limits, const char* suffix = "") const {
        call(lim("set_", axis, suffix).c_str(), limits);
    }
    void set_lim(const char* axis, py::handle low, py::handle high) const {
        call(lim("set_", axis, "").c_str(), low, high);
    }

    // The transform of the axes' own coordinates: (0, 0) lower left, (1, 1) upper right.
    py::object transAxes() const { return ax().attr("transAxes"); }

    const py::object& object() const { return ax_; }
    // The axes this object belongs to (`obj.axes`): the axes themselves, when it is one.
    Axes owner() const { return Axes(ax().attr("axes")); }

    // Whether these are matplotlib's Axes or a class of them, not a stand-in of the caller's
    // making.
    bool is_matplotlibs() const {
        return py::isinstance(ax(), py::module_::import("matplotlib.axes").attr("Axes"));
    }
    // The data limits' lower and upper y (`dataLim`), and the margin that autoscaling adds to each
    // side, a fraction of their range (`margins()[1]`): what the y view follows.
    std::array<double, 2> data_y_bounds() const {
        py::object limits = ax().attr("dataLim");
        return {convert::to_double(limits.attr("ymin")), convert::to_double(limits.attr("ymax"))};
    }
    double y_margin() const { return convert::to_double(call("margins")[py::int_(1)]); }
    // The axes' height in points, where their figure places them now.
    double height_in_points() const {
        return convert::to_double(ax().attr("bbox").attr("height")) * 72.0 /
               convert::to_double(ax().attr("figure").attr("dpi"));
    }

    // Whether these are 3-D axes: matplotlib's Axes3D or a class of it, under any projection name
    // (the one test of "3-D" every drawing makes).
    bool is_3d() const { return is_3d(ax_); }
    static bool is_3d(py::handle ax) {
        return py::isinstance(ax, py::module_::import("mpl_toolkits.mplot3d").attr("Axes3D"));
    }

private:
    // Axes of the caller's making call the caller's code: each call goes in as callers_code.
    template <typename... Args>
    py::object call(const char* method, Args&&... args) const {
        return callers_code(ax().attr(method))(std::forward<Args>(args)...);
    }
    // The axes for a call on them: the running module call takes the model lock first, as for
    // every figure it makes or changes.
    const py::object& ax() const {
        model_lock::take();
        return ax_;
    }

    static std::string lim(const char* verb, const char* axis, const char* suffix) {
        return std::string(verb) + axis + "lim" + suffix;
    }

    py::object ax_;
};

}  // namespace rv
