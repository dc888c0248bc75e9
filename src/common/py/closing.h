// A Python object (an open file) closed when the scope ends, on every path.
#pragma once

#include "common/py/pending_error.h"

#include <pybind11/pybind11.h>

#include <utility>

namespace py = pybind11;

namespace rv {

class Closing {
public:
    explicit Closing(py::object f) : f_(std::move(f)) {}
    Closing(const Closing&) = delete;
    Closing& operator=(const Closing&) = delete;

    const py::object& get() const { return f_; }

    // The normal path: close now, and let an error of close() itself propagate.
    void close() {
        py::object f = std::move(f_);
        f.attr("close")();
    }

    // An error path: close, keeping the error that is on its way to the caller.
    ~Closing() {
        if (f_) keeping_pending_error([&] { f_.attr("close")(); });
    }

private:
    py::object f_;
};

}  // namespace rv
