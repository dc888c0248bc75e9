// One bound call of a module function: what a body receives.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <vector>

namespace py = pybind11;

namespace rv {

struct FunctionRow;

class Call {
public:
    Call(const FunctionRow& row, int& line) : row(row), line(line) {}

    // Bound named parameters, in the function's parameter order (defaults already filled in).
    py::object operator[](std::size_t i) const { return params[i]; }

    const FunctionRow& row;
    std::vector<py::object> params;
    py::tuple varargs;  // `*args`, where the function has it
    py::dict kwargs;    // `**kwargs`: a new dict in call order
    // Line the traceback entry names if this call fails; a body may move it as it goes.
    int& line;
};

using Body = py::object (*)(Call&);

}  // namespace rv
