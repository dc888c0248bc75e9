// Typed facade over one matplotlib Axes: the drawing calls a view makes, positional arguments and
// keywords passed through as given, matplotlib's exceptions passed through unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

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

    const py::object& object() const { return ax_; }

private:
    template <typename... Args>
    py::object call(const char* method, Args&&... args) const {
        return ax_.attr(method)(std::forward<Args>(args)...);
    }

    py::object ax_;
};

}  // namespace rv
