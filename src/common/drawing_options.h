// The drawing options every drawing function resolves: the module's defaults, the drawing
// function's own overrides, and the caller's keywords, which win whenever they are present.
#pragma once

#include "common/interp.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

// One drawing function's options. getKWargsDefaultsModelView and setKWarg are taken from the
// module when the drawing starts, so a caller who replaces them is heard.
class DrawingOptions {
public:
    explicit DrawingOptions(py::object kwargs)
        : kwargs_(std::move(kwargs)),
          defaults_(sibling("getKWargsDefaultsModelView")()),
          setKWarg_(sibling("setKWarg")) {}
    // The same with the two functions already taken from the module, for a drawing that reaches
    // all its siblings first.
    DrawingOptions(py::object kwargs, py::handle getKWargsDefaultsModelView, py::object setKWarg)
        : kwargs_(std::move(kwargs)), defaults_(getKWargsDefaultsModelView()), setKWarg_(std::move(setKWarg)) {}

    // The drawing function's own default or extra key, written into its copy.
    void set_default(const char* name, py::handle value) const { defaults_[name] = value; }

    // The option's value through the module's setKWarg: the caller's, else the default, else KeyError.
    py::object operator[](const char* name) const { return setKWarg_(name, kwargs_, defaults_); }

    const py::object& defaults() const { return defaults_; }

private:
    py::object kwargs_;
    py::object defaults_;
    py::object setKWarg_;
};

}  // namespace rv
