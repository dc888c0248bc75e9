// Typed facade over the OpenSees interface: the one place that knows how to reach it. A query
// answers exactly what OpenSees answers, and OpenSees' own exceptions pass through unchanged.
#pragma once

#include "common/deps/stdlib.h"
#include "common/py/model_lock.h"
#include "common/py/pyops.h"

#include <pybind11/pybind11.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // Any OpenSees command by its word, positional arguments as given (texts checked first: see
    // readable). A command is fetched from the interface the first time this Ops (or a copy of it)
    // issues it, so a walk that issues it per node or element pays only for the command itself.
    template <typename... Args>
    py::object operator()(const char* command, Args&&... args) const {
        (readable(args), ...);
        return fetch(command)(std::forward<Args>(args)...);
    }

    // Any OpenSees command, its arguments the items of a sequence (command(*args)), texts checked.
    py::object apply(const char* command, py::handle args) const {
        const py::tuple items = pyops::read_tuple(args);
        for (py::handle item : items) readable(item);
        return pyops::call_tuple(fetch(command), items);
    }

    // A file OpenSees is to write (a recorder's), as the text to hand it: `file` is a str or an
    // os.PathLike naming a file that can be written, checked by opening it for appending (see
    // writable_file). The text is then exempt from the word-length limit in this Ops' commands:
    // OpenSees copies a file name whole.
    py::str file_name(py::handle file, const char* name) const;

    // Checks a text argument before OpenSees reads it. OpenSees ends the process on a text without
    // a UTF-8 form (a lone surrogate: UnicodeEncodeError here instead), hands a text it complains
    // about to a printf-style printer as the format (a '%' in it reads arguments that are not
    // there and may end the process) and copies some words into buffers of 128 bytes (a longer
    // one overflows them): such texts raise ValueError naming them. File names from file_name
    // may be longer.
    template <typename T>
    void readable(const T& arg) const {
        if constexpr (std::is_convertible_v<const T&, py::handle>) {
            py::handle h(arg);
            if (h && PyUnicode_Check(h.ptr())) check_text(h);
        }
    }

    // ---- queries of the live domain, answered as OpenSees answers them ----
    py::object getNodeTags() const { return query("getNodeTags"); }
    py::object getEleTags() const { return query("getEleTags"); }
    py::object getNDM(py::handle tag) const { return query("getNDM", tag); }
    py::object getNDF(py::handle tag) const { return query("getNDF", tag); }
    // The model builder's own dimensions, asked without a node.
    py::object getNDM() const { return query("getNDM"); }
    py::object getNDF() const { return query("getNDF"); }
    py::object getFixedNodes() const { return query("getFixedNodes"); }
    py::object getFixedDOFs(py::handle tag) const { return query("getFixedDOFs", tag); }
    // The load patterns in the domain, and the nodes a pattern loads (OpenSees refuses a pattern
    // that does not exist).
    py::object getPatterns() const { return query("getPatterns"); }
    py::object getNodeLoadTags(py::handle pattern) const {
        return query("getNodeLoadTags", pattern);
    }
    // The elements a pattern loads (eleLoad), as getNodeLoadTags names its nodes.
    py::object getEleLoadTags(py::handle pattern) const { return query("getEleLoadTags", pattern); }
    py::object getTime() const { return query("getTime"); }
    template <typename... Args>
    py::object nodeCoord(const Args&... args) const {
        return query("nodeCoord", args...);
    }
    template <typename... Args>
    py::object nodeDisp(const Args&... args) const {
        return query("nodeDisp", args...);
    }
    template <typename... Args>
    py::object nodeAccel(const Args&... args) const {
        return query("nodeAccel", args...);
    }
    template <typename... Args>
    py::object nodeMass(const Args&... args) const {
        return query("nodeMass", args...);
    }
    template <typename... Args>
    py::object nodeReaction(const Args&... args) const {
        return query("nodeReaction", args...);
    }
    template <typename... Args>
    py::object nodeEigenvector(const Args&... args) const {
        return query("nodeEigenvector", args...);
    }
    py::object eleNodes(py::handle tag) const { return query("eleNodes", tag); }
    py::object eleType(py::handle tag) const { return query("eleType", tag); }
    py::object eleForce(py::handle tag) const { return query("eleForce", tag); }
    py::object eleForce(py::handle tag, py::handle dof) const {
        return query("eleForce", tag, dof);
    }
    py::object eleDynamicalForce(py::handle tag) const { return query("eleDynamicalForce", tag); }
    template <typename... Args>
    py::object eleResponse(const Args&... args) const {
        return query("eleResponse", args...);
    }
    template <typename... Args>
    py::object sectionLocation(const Args&... args) const {
        return query("sectionLocation", args...);
    }
    template <typename... Args>
    py::object sectionWeight(const Args&... args) const {
        return query("sectionWeight", args...);
    }
    // The material tester's stress after setStrain.
    py::object getStress() const { return query("getStress"); }
    // The nodes under multi-point constraints, and the constrained degrees of freedom of one.
    py::object getConstrainedNodes() const { return query("getConstrainedNodes"); }
    py::object getConstrainedDOFs(py::handle tag) const { return query("getConstrainedDOFs", tag); }
    // The nodes a constrained node is tied to, and the degrees of freedom of the node tied to one
    // of them.
    py::object getRetainedNodes(py::handle tag) const { return query("getRetainedNodes", tag); }
    py::object getConstrainedDOFs(py::handle tag, py::handle retained) const {
        return query("getConstrainedDOFs", tag, retained);
    }

    // Tag lists as C++ numbers. OpenSees answers a single int when there is one tag and may answer
    // None when there are none.
    std::vector<long long> node_tags() const { return tag_list(getNodeTags()); }
    std::vector<long long> element_tags() const { return tag_list(getEleTags()); }
    // Any such answer (fixed or constrained nodes, their degrees of freedom) as C++ numbers.
    static std::vector<long long> tag_list(const py::object& answer);

    // Raises RuntimeError naming the first of `nodeTags` (an iterable of tags, in order) that has
    // no eigenvectors. OpenSees ends the process when nodeEigenvector is asked of such a node
    // (eigen never ran on this domain, or the node came after it), so a mode shape is checked here
    // first. A mode beyond those eigen computed raises OpenSees' own OpenSeesError, saying how many
    // modes eigen was asked for.
    void require_eigenvectors(py::handle nodeTags, py::handle mode) const;

    // Raises ValueError naming the first element (in tag order) with a node that is not in the
    // domain, and that node: one removed while the element still used it. OpenSees ends the
    // process when it analyses such a model (an analysis step, an eigen analysis) or is asked for
    // the element's forces (eleForce, its "localForce" response, reactions), so a call that does
    // either checks first; `work` ends "OpenSees would end the process ..." in the message. Only
    // queries are issued.
    void require_element_nodes(const char* work = kAnalysing) const;
    // The same check on answers already asked: getNodeTags' and getEleTags' as OpenSees gave
    // them, and `eleNodes`, one element's nodes (a drawing's kept answers, so the check asks
    // nothing its walk does not).
    static void require_element_nodes(const py::object& nodeTags, const py::object& eleTags,
                                      const std::function<py::object(py::handle)>& eleNodes,
                                      const char* work);
    // The same check again inside a run, after the caller's code has run there (`callersCode`
    // names it: a peak drawing) and before the run's next step: RuntimeError naming the element,
    // its missing node and that the caller's code removed it.
    void require_element_nodes_after(const char* callersCode) const;

    // Which of `tags` surely name no uniaxial material of the domain (true at their places).
    // OpenSees has no query for its materials, and a command that names a missing one fails only
    // after what came before it took effect (a section half built). printModel's JSON lists the
    // materials in tag order, each under its name, except those that print plain text instead: a
    // tag between two listed ones with such a material between them may be that material, so
    // it counts as present, as does every tag when the printout cannot be had (an element whose
    // node is gone ends the process in printModel) or read. Only queries are issued.
    std::vector<bool> lacks_uniaxial_materials(const std::vector<long long>& tags) const;
    static constexpr const char* kAnalysing = "analysing this model";
    static constexpr const char* kComputingForces = "computing its forces";

    // ---- commands ----
    void wipe() const { (*this)("wipe"); }

    // A command whose refusal is an answer, not news for the caller: OpenSees' words are kept out
    // of the caller's stderr. Nothing when OpenSees took the command; what it wrote when it
    // refused it (its OpenSeesError). Any other error goes on its way.
    template <typename... Args>
    std::optional<std::string> quietly(const char* command, Args&&... args) const {
        CapturedStderr said;
        try {
            (*this)(command, std::forward<Args>(args)...);
            return std::nullopt;
        } catch (py::error_already_set& e) {
            if (!e.matches(error_type())) throw;
        }
        return said.text();
    }

    // Whether the domain holds analysis objects: OpenSees answers systemSize only when it does.
    bool has_analysis() const { return !quietly("systemSize"); }

    // The number of equations of the analysis' system, as its constraint handler made them: 0
    // before the analysis' first solve; nothing where no analysis stands (OpenSees refuses, its
    // words kept off the caller's stderr) or the answer is no integer.
    std::optional<long long> system_size() const;

    // The interface's OpenSeesError, or RuntimeError where it has none.
    py::object error_type() const;

    // Which interface this is, for what a caller keeps per interface between calls: an address
    // compared, never followed, so nothing of the interface is kept alive by it.
    const void* identity() const { return module_.ptr(); }

private:
    explicit Ops(py::object m)
        : module_(std::move(m)),
          fetched_(std::make_shared<Fetched>()),
          files_(std::make_shared<Files>()) {}

    // A query through vectorcall, its texts checked; C++ values become Python objects first.
    template <typename... Args>
    py::object query(const char* name, const Args&... args) const {
        (readable(args), ...);
        return pyops::call(fetch(name), as_object(args)...);
    }
    template <typename T>
    static py::object as_object(const T& value) {
        if constexpr (std::is_convertible_v<const T&, py::handle>)
            return py::reinterpret_borrow<py::object>(py::handle(value));
        else return py::cast(value);
    }
    // The checks of readable, for one text.
    void check_text(py::handle text) const;

    // The command `name`, fetched from the interface when first asked for.
    const py::object& fetch(const char* name) const {
        // Every command comes through here: the running module call takes the model lock before
        // its first one.
        model_lock::take();
        // Newest first, and compared as views (a word of another length is passed over unread): a
        // walk issues its few commands per step after its set-up has fetched all the others.
        const std::string_view word(name);
        for (auto it = fetched_->rbegin(); it != fetched_->rend(); ++it)
            if (std::string_view(it->first) == word) return it->second;
        fetched_->emplace_back(name, module_.attr(name));
        return fetched_->back().second;
    }

    using Fetched = std::vector<std::pair<std::string, py::object>>;
    using Files = std::vector<py::object>;
    py::object module_;
    std::shared_ptr<Fetched> fetched_;  // shared by the copies of one Ops
    std::shared_ptr<Files> files_;      // the texts file_name gave out, by identity
};

}  // namespace rv
