// The arguments of one call of a module function, bound to its row: what a body receives.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv {

struct FunctionRow;

class Arguments {
public:
    Arguments(const FunctionRow& boundRow, std::size_t nparams, int& tracebackLine)
        : row(boundRow), nparams_(nparams), line(tracebackLine) {}

    // The bound named parameters, in the function's parameter order (defaults already filled in),
    // read by name at the top of a body: `auto [L, lpI, lpJ] = c.args<3>();`. N must be the row's
    // parameter count: a body that disagrees with its row fails loudly instead of reading past it.
    template <std::size_t N>
    std::array<py::object, N> args() const {
        if (N != nparams_ || params.size() != nparams_)
            throw std::logic_error(std::string("a body reads ") + std::to_string(N) +
                                   " parameters of a row that has " + std::to_string(nparams_));
        std::array<py::object, N> out;
        for (std::size_t i = 0; i < N; ++i) out[i] = params[i];
        return out;
    }

    const FunctionRow& row;
    // Filled by the binder; bodies read them through args<N>().
    std::vector<py::object> params;
    py::tuple varargs;  // `*args`, where the function has it
    py::dict kwargs;    // `**kwargs`: a new dict in call order

private:
    std::size_t nparams_;

public:
    // Line the traceback entry names if the call fails; a body may move it as it goes.
    int& line;
};

// What every function body is: headers declare bodies as `Body name;`, the table points to them.
using Body = py::object(Arguments&);

}  // namespace rv
