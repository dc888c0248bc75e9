// Typed facade over one matplotlib axes (2-D or 3-D) and the figure that holds it. Methods carry
// matplotlib's own names and pass keyword options through (`py::arg("fontsize") = 8`).
#pragma once

#include "common/pyops.h"

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

class Axes {
public:
    explicit Axes(py::object ax) : ax_(std::move(ax)) {}

    // The lines that one plot call made.
    template <typename... A>
    py::object plot(A&&... a) const { return call("plot", std::forward<A>(a)...); }
    // A plot call that must make exactly one line; anything else is the interpreter's unpacking error.
    template <typename... A>
    py::object plot_line(A&&... a) const { return single_item(plot(std::forward<A>(a)...)); }

    template <typename... A>
    void grid(A&&... a) const { call("grid", std::forward<A>(a)...); }
    template <typename... A>
    void set_title(A&&... a) const { call("set_title", std::forward<A>(a)...); }
    template <typename... A>
    void set_xlabel(A&&... a) const { call("set_xlabel", std::forward<A>(a)...); }
    template <typename... A>
    void set_ylabel(A&&... a) const { call("set_ylabel", std::forward<A>(a)...); }
    template <typename... A>
    void set_zlabel(A&&... a) const { call("set_zlabel", std::forward<A>(a)...); }
    template <typename... A>
    void tick_params(A&&... a) const { call("tick_params", std::forward<A>(a)...); }
    template <typename... A>
    void legend(A&&... a) const { call("legend", std::forward<A>(a)...); }
    void set_facecolor(py::handle colour) const { call("set_facecolor", colour); }

    // Which sides carry ticks: "left"/"right" for y, "bottom"/"top" for x.
    void set_xticks_position(const char* where) const { ax_.attr("xaxis").attr("set_ticks_position")(where); }
    void set_yticks_position(const char* where) const { ax_.attr("yaxis").attr("set_ticks_position")(where); }

    // The handles half of get_legend_handles_labels().
    py::object legend_handles() const { return call("get_legend_handles_labels")[py::int_(0)]; }

    py::object spine(const char* side) const { return ax_.attr("spines")[side]; }

    // Limits as matplotlib reports them; `axis` is "x", "y" or "z", `suffix` "" or "3d".
    py::object get_lim(const char* axis, const char* suffix = "") const { return call(name("get_", axis, suffix).c_str()); }
    void set_lim(const char* axis, py::handle limits, const char* suffix = "") const {
        call(name("set_", axis, suffix).c_str(), limits);
    }
    void set_lim(const char* axis, py::handle low, py::handle high) const { call(name("set_", axis, "").c_str(), low, high); }

    const py::object& object() const { return ax_; }

private:
    template <typename... A>
    py::object call(const char* method, A&&... a) const { return ax_.attr(method)(std::forward<A>(a)...); }
    static std::string name(const char* verb, const char* axis, const char* suffix) {
        return std::string(verb) + axis + "lim" + suffix;
    }

    py::object ax_;
};

}  // namespace rv
