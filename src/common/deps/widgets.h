// Typed facade over ipywidgets: the notebook widgets the command buttons are made of.
#pragma once

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

class Widgets {
public:
    Widgets() : widgets_(py::module_::import("ipywidgets").attr("widgets")) {}

    template <typename... Args>
    py::object Button(Args&&... args) const {
        return widgets_.attr("Button")(std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object Label(Args&&... args) const {
        return widgets_.attr("Label")(std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object HBox(Args&&... args) const {
        return widgets_.attr("HBox")(std::forward<Args>(args)...);
    }

    // `ipywidgets.widgets` itself, for a button's handler text, evaluated in a namespace that names
    // it.
    const py::object& as_object() const { return widgets_; }

private:
    py::object widgets_;
};

}  // namespace rv
