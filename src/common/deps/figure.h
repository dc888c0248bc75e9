// Typed facade over one matplotlib Figure: the calls a body makes on a figure itself (its title
// over all its axes, axes of a grid, saving it), positional arguments and keywords passed through
// as given, matplotlib's exceptions passed through unchanged.
#pragma once

#include "common/deps/axes.h"
#include "common/py/interp.h"
#include "common/py/model_lock.h"

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

class Figure {
public:
    explicit Figure(py::object figure) : figure_(std::move(figure)) {}

    // savefig(fname, **options): the figure drawn into a file.
    template <typename... Args>
    void savefig(Args&&... args) const {
        call("savefig", std::forward<Args>(args)...);
    }
    // suptitle(text, **options): the title over all the figure's axes.
    template <typename... Args>
    void suptitle(Args&&... args) const {
        call("suptitle", std::forward<Args>(args)...);
    }
    // subplots_adjust(left=..., bottom=..., right=..., top=...): where the figure's axes sit.
    template <typename... Args>
    void subplots_adjust(Args&&... args) const {
        call("subplots_adjust", std::forward<Args>(args)...);
    }
    // add_subplot(rows, columns, index, **options): new axes at a place of the figure's grid.
    template <typename... Args>
    Axes add_subplot(Args&&... args) const {
        return Axes(call("add_subplot", std::forward<Args>(args)...));
    }

    const py::object& object() const { return figure_; }

private:
    // A call on the figure: the running module call takes the model lock first, as for its axes,
    // so a drawing of another thread changes no figure while this one saves or titles it. The
    // figure may be of the caller's making, so each call goes in as callers_code.
    template <typename... Args>
    py::object call(const char* method, Args&&... args) const {
        model_lock::take();
        return callers_code(figure_.attr(method))(std::forward<Args>(args)...);
    }

    py::object figure_;
};

}  // namespace rv
