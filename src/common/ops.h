// Typed facade over the OpenSees interface: the one place that knows how to reach it.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <vector>

namespace py = pybind11;

namespace rv {

class Ops {
public:
    // The installed `openseespy.opensees`, or, for a non-empty path, a module `opensees` found
    // after appending that path to sys.path.
    static Ops load(py::handle openSeesPyPath = py::str(""));

    // Any OpenSees command, positional arguments as given.
    template <typename... Args>
    py::object operator()(const char* command, Args&&... args) const {
        return module_.attr(command)(std::forward<Args>(args)...);
    }

    void wipe() const { (*this)("wipe"); }
    std::vector<int> getNodeTags() const { return tags("getNodeTags"); }
    std::vector<int> getEleTags() const { return tags("getEleTags"); }
    std::vector<double> nodeCoord(int tag) const { return doubles((*this)("nodeCoord", tag)); }
    std::vector<double> nodeDisp(int tag) const { return doubles((*this)("nodeDisp", tag)); }
    std::vector<int> eleNodes(int tag) const { return (*this)("eleNodes", tag).cast<std::vector<int>>(); }
    std::vector<double> eleForce(int tag) const { return doubles((*this)("eleForce", tag)); }
    std::vector<double> eleResponse(int tag, const char* what) const { return doubles((*this)("eleResponse", tag, what)); }

    const py::module_& module() const { return module_; }

private:
    explicit Ops(py::module_ m) : module_(std::move(m)) {}
    std::vector<int> tags(const char* command) const;
    static std::vector<double> doubles(const py::object& values);

    py::module_ module_;
};

}  // namespace rv
