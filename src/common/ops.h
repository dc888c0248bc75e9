// Typed facade over the OpenSees interface: the one place that knows how to reach it. A query
// answers exactly what OpenSees answers, and OpenSees' own exceptions pass through unchanged.
#pragma once

#include "common/pyops.h"

#include <pybind11/pybind11.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace rv {

class Ops {
public:
    // The installed `openseespy.opensees` when the path is the empty text; otherwise a module
    // `opensees` found on the path, which is appended to sys.path unless it is there already.
    static Ops load(py::handle openSeesPyPath = py::str(""));
    // The installed `openseespy.opensees`, whatever path a caller gave.
    static Ops installed();

    // Whether `arg` is a text naming a folder that holds a module `opensees`: where a path may
    // stand in for a command word, only such a folder counts as one (a folder "Node" does not).
    static bool holds_interface(py::handle arg);

    // Any OpenSees command, positional arguments as given (texts checked first: see readable).
    template <typename... Args>
    py::object operator()(const char* command, Args&&... args) const {
        (readable(args), ...);
        return module_.attr(command)(std::forward<Args>(args)...);
    }

    // Any OpenSees command, its arguments the items of a sequence (command(*args)), texts checked.
    py::object apply(const char* command, py::handle args) const {
        py::tuple items(py::reinterpret_borrow<py::object>(args));
        for (py::handle item : items) readable(item);
        return module_.attr(command)(*items);
    }

    // OpenSees reads a text argument through its UTF-8 form and ends the process on a text that has
    // none (a lone surrogate): such a text raises the interpreter's UnicodeEncodeError here instead.
    template <typename T>
    static void readable(const T& arg) {
        if constexpr (std::is_convertible_v<const T&, py::handle>) {
            py::handle h(arg);
            if (h && PyUnicode_Check(h.ptr()) && !PyUnicode_AsUTF8AndSize(h.ptr(), nullptr)) throw py::error_already_set();
        }
    }

    // A command itself, fetched once for a walk that issues it per node or element.
    py::object command(const char* name) const { return module_.attr(name); }

    // ---- queries of the live domain, answered as OpenSees answers them ----
    py::object getNodeTags() const { return (*this)("getNodeTags"); }
    py::object getEleTags() const { return (*this)("getEleTags"); }
    py::object nodeCoord(py::handle tag) const { return (*this)("nodeCoord", tag); }
    template <typename... Args>
    py::object nodeDisp(Args&&... args) const { return (*this)("nodeDisp", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object nodeReaction(Args&&... args) const { return (*this)("nodeReaction", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object nodeEigenvector(Args&&... args) const { return (*this)("nodeEigenvector", std::forward<Args>(args)...); }
    py::object eleNodes(py::handle tag) const { return (*this)("eleNodes", tag); }
    py::object eleType(py::handle tag) const { return (*this)("eleType", tag); }
    py::object eleForce(py::handle tag) const { return (*this)("eleForce", tag); }
    // Some elements copy a response word into a buffer of 128 bytes: a longer text is refused.
    template <typename... Args>
    py::object eleResponse(Args&&... args) const {
        (response_word(args), ...);
        return (*this)("eleResponse", std::forward<Args>(args)...);
    }
    template <typename... Args>
    py::object sectionLocation(Args&&... args) const { return (*this)("sectionLocation", std::forward<Args>(args)...); }
    template <typename... Args>
    py::object sectionWeight(Args&&... args) const { return (*this)("sectionWeight", std::forward<Args>(args)...); }
    py::object getTime() const { return (*this)("getTime"); }

    // Tag lists as C++ numbers. OpenSees answers a single int when there is one tag and may answer
    // None when there are none.
    std::vector<long long> node_tags() const { return tag_list(getNodeTags()); }
    std::vector<long long> element_tags() const { return tag_list(getEleTags()); }

    // Raises RuntimeError naming the first of `nodeTags` (an iterable of tags, in order) that has no
    // eigenvectors. OpenSees ends the process when nodeEigenvector is asked of such a node (eigen
    // never ran on this domain, or the node came after it), so a mode shape is checked here first.
    // A mode beyond those eigen computed raises OpenSees' own OpenSeesError, saying how many modes
    // eigen was asked for.
    void require_eigenvectors(py::handle nodeTags, py::handle mode) const;

    // ---- commands ----
    void wipe() const { (*this)("wipe"); }

    const py::object& module() const { return module_; }

private:
    explicit Ops(py::object m) : module_(std::move(m)) {}
    template <typename T>
    static void response_word(const T& arg) {
        if constexpr (std::is_convertible_v<const T&, py::handle>) {
            py::handle h(arg);
            if (!h || !PyUnicode_Check(h.ptr())) return;
            Py_ssize_t size = 0;
            if (!PyUnicode_AsUTF8AndSize(h.ptr(), &size)) throw py::error_already_set();
            if (size >= 128)
                throw py::value_error("eleResponse: OpenSees reads a response word of at most 127 bytes, and this one has " +
                                      std::to_string(size));
        }
    }
    static std::vector<long long> tag_list(const py::object& answer);

    py::object module_;
};

// OpenSees commands fetched once for a walk or a run that issues them many times: a command is
// fetched the first time it is named, then called through vectorcall with its texts checked, as
// every call through Ops is.
class OpsCommands {
public:
    explicit OpsCommands(Ops ops) : ops_(std::move(ops)) {}

    template <typename... Args>
    py::object operator()(const char* name, const Args&... args) {
        (Ops::readable(args), ...);
        return pyops::call(fetch(name), args...);
    }
    // command(*args), the arguments the items of a sequence.
    py::object apply(const char* name, py::handle args) {
        py::tuple items(py::reinterpret_borrow<py::object>(args));
        for (py::handle item : items) Ops::readable(item);
        return pyops::call_tuple(fetch(name), items);
    }

    const Ops& ops() const { return ops_; }

private:
    const py::object& fetch(const char* name) {
        for (const auto& [known, command] : fetched_)
            if (known == name) return command;
        fetched_.emplace_back(name, ops_.command(name));
        return fetched_.back().second;
    }

    Ops ops_;
    std::vector<std::pair<std::string, py::object>> fetched_;
};

}  // namespace rv
