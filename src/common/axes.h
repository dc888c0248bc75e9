// Typed facade over one matplotlib Axes: the drawing calls a view makes, positional arguments and
// keywords passed through as given, matplotlib's exceptions passed through unchanged.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>
#include <vector>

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

    // Holds the axes' autoscaling off while many artists are added, then hands it back as a
    // pending request, so the limits come out as if it had never been off. matplotlib otherwise
    // re-runs a full autoscale (over every artist so far) on each scatter after a plot.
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
        }
        // Only reached without resume() while a drawing error unwinds: the figures made so far
        // stay open, so they get their autoscaling back; that error is the one to report, so a
        // failure here is dropped rather than thrown from a destructor.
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

    py::object ax_;
};

}  // namespace rv
