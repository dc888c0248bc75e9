// Typed facades over the standard-library modules the bodies use: math and random, imported when a
// call needs them (random.randint is looked up on every draw, so a caller can pin it).
#pragma once

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

class Math {
public:
    Math() : math_(py::module_::import("math")) {}

    py::object floor(py::handle x) const { return math_.attr("floor")(x); }
    py::object log10(py::handle x) const { return math_.attr("log10")(x); }
    py::object radians(py::handle x) const { return math_.attr("radians")(x); }
    py::object cos(py::handle x) const { return math_.attr("cos")(x); }
    py::object sin(py::handle x) const { return math_.attr("sin")(x); }
    py::object atan(py::handle x) const { return math_.attr("atan")(x); }
    py::object sqrt(py::handle x) const { return math_.attr("sqrt")(x); }
    py::object pow(py::handle x, py::handle y) const { return math_.attr("pow")(x, y); }
    py::object pi() const { return math_.attr("pi"); }

    const py::module_& module() const { return math_; }

private:
    py::module_ math_;
};

class Random {
public:
    Random() : random_(py::module_::import("random")) {}

    py::object randint(py::handle a, py::handle b) const { return random_.attr("randint")(a, b); }

    const py::module_& module() const { return random_; }

private:
    py::module_ random_;
};

}  // namespace rv
