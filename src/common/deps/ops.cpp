#include "common/deps/ops.h"

#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pending_error.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace pybind11::literals;

namespace rv {

namespace {

// The system library a loader error anywhere in the chain of `error` names ("libblas.so.3: cannot
// open shared object file: ..."), and that error's text; nothing when there is none.
struct MissingLibrary {
    std::string library, text;
};
std::optional<MissingLibrary> missing_library(py::handle error) {
    static constexpr std::string_view kMissing = ": cannot open shared object file";
    py::object e = py::reinterpret_borrow<py::object>(error);
    for (int depth = 0; depth < 16 && !e.is_none(); ++depth) {
        if (PyObject_TypeCheck(e.ptr(), reinterpret_cast<PyTypeObject*>(PyExc_ImportError))) {
            py::object msg = pyops::attribute_or_none(e, "msg");
            if (PyUnicode_Check(msg.ptr())) {
                const std::string text = convert::to_text(msg);
                if (auto at = text.find(kMissing); at != std::string::npos)
                    return MissingLibrary{text.substr(0, at), text};
            }
        }
        py::object next = pyops::attribute_or_none(e, "__cause__");
        e = next.is_none() ? pyops::attribute_or_none(e, "__context__") : next;
    }
    return std::nullopt;
}

// The Debian package of a library by the distribution's naming rule: libblas.so.3 is in libblas3.
std::string debian_package(const std::string& library) {
    const auto so = library.find(".so.");
    if (so == std::string::npos || library.find('/') != std::string::npos)
        return "the package that provides " + library;
    return library.substr(0, so) + library.substr(so + 4);
}

// `import name`, with `cleanUp` run when it fails. Where the interface's compiled library cannot be
// loaded because a system library is missing, the import fails deep in the interface's own package
// (openseespy answers "Failed to import openseespy on Linux."): ImportError instead, naming the
// package and what to install, with the loader's error as its cause.
template <typename CleanUp>
py::object import_interface(const char* name, const std::string& package, CleanUp cleanUp) {
    if (PyObject* m = PyImport_ImportModule(name)) return py::reinterpret_steal<py::object>(m);
    py::error_already_set error;
    keeping_pending_error(cleanUp);
    std::optional<MissingLibrary> missing = missing_library(error.value());
    if (!missing) throw error;
    const std::string message = "OpenSees cannot be loaded: " + package +
                                " needs the system library " + missing->library +
                                ", which is not installed (" + missing->text +
                                "). Install it (on Debian or Ubuntu: apt-get install " +
                                debian_package(missing->library) + ") and call again.";
    error.restore();
    py::raise_from(PyExc_ImportError, message.c_str());
    throw py::error_already_set();
}

// The folder a caller names as OpenSeesPyPath, checked before sys.path sees it: a str with a UTF-8
// form (UnicodeEncodeError otherwise) and without a NUL (ValueError), naming an existing folder
// (ModuleNotFoundError: no module `opensees` can come from it). Any of these on sys.path would
// make every later import of the process fail or look in the wrong place.
void require_interface_folder(py::handle path) {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(path.ptr(), &size);
    if (!data) {
        py::error_already_set error;
        compat::add_note(error.value(),
                         py::str("OpenSeesPyPath {!r} has no UTF-8 form").format(path));
        throw error;
    }
    if (std::string_view(data, static_cast<std::size_t>(size)).find('\0') != std::string_view::npos)
        pyops::raise(PyExc_ValueError,
                     py::str("OpenSeesPyPath has an embedded null character: {!r}").format(path));
    if (!pyops::truthy(py::module_::import("os.path").attr("isdir")(path)))
        pyops::raise(PyExc_ModuleNotFoundError,
                     py::str("No module named 'opensees': OpenSeesPyPath {!r} is not a folder")
                         .format(path));
}

// Removes `entry` (by identity, the last such item) from the sequence: the one item a call added.
void remove_entry(py::handle sequence, py::handle entry) {
    const Py_ssize_t size = PySequence_Size(sequence.ptr());
    if (size < 0) throw py::error_already_set();
    for (Py_ssize_t k = size - 1; k >= 0; --k)
        if (pyops::item(sequence, k).is(entry)) {
            if (PySequence_DelItem(sequence.ptr(), k) < 0) throw py::error_already_set();
            return;
        }
}

}  // namespace

Ops Ops::installed() {
    return Ops(import_interface("openseespy.opensees", "openseespy", [] {}));
}

Ops Ops::load(py::handle openSeesPyPath) {
    if (!PyUnicode_Check(openSeesPyPath.ptr()))
        pyops::raise(PyExc_TypeError, py::str("OpenSeesPyPath must be a str: a folder holding a "
                                              "module 'opensees', or '' for the installed "
                                              "openseespy, not {}")
                                          .format(pyops::tp_name(openSeesPyPath)));
    if (pyops::eq(openSeesPyPath, py::str(""))) return installed();
    require_interface_folder(openSeesPyPath);
    py::object path = py::module_::import("sys").attr("path");
    const bool add = !pyops::contains(path, openSeesPyPath);
    if (add) path.attr("append")(openSeesPyPath);
    // A failed import leaves sys.path as it was.
    const std::string package =
        convert::to_text(py::str("the module 'opensees' in {!r}").format(openSeesPyPath));
    return Ops(import_interface("opensees", package, [&] {
        if (add) remove_entry(path, openSeesPyPath);
    }));
}

namespace {

// A new, empty temporary file, removed when this goes out of scope. A removal that fails while an
// error is already on its way out is dropped: that error is the one to report.
class TemporaryFile {
public:
    TemporaryFile() : os_(py::module_::import("os")) {
        auto [fd, path] =
            pyops::unpack<2>(py::module_::import("tempfile")
                                 .attr("mkstemp")("prefix"_a = "rv-", "suffix"_a = ".txt"));
        path_ = path;
        os_.attr("close")(fd);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        keeping_pending_error([&] { os_.attr("remove")(path_); });
    }
    const py::object& path() const { return path_; }

private:
    py::module_ os_;
    py::object path_;
};

// The nodes (tags as printed) whose printModel block holds eigenvectors, each with the number of
// modes: the block has a row per degree of freedom and a column per mode.
std::unordered_map<std::string, std::size_t> nodes_with_eigenvectors(const std::string& printout) {
    std::unordered_map<std::string, std::size_t> found;
    std::string node;
    bool rowNext = false;
    std::istringstream lines(printout);
    for (std::string line; std::getline(lines, line);) {
        if (rowNext) {
            rowNext = false;
            std::istringstream row(line);
            std::size_t modes = 0;
            for (std::string value; row >> value;) ++modes;
            found[node] = modes;
        } else if (auto at = line.find("Node:"); at != std::string::npos) {
            std::istringstream rest(line.substr(at + 5));
            node.clear();
            rest >> node;
        } else if (line.find("Eigenvectors:") != std::string::npos) {
            found[node] = 0;
            rowNext = true;
        }
    }
    return found;
}

}  // namespace

std::optional<long long> Ops::system_size() const {
    py::object size;
    {
        CapturedStderr said;
        try {
            size = (*this)("systemSize");
        } catch (py::error_already_set& e) {
            if (!e.matches(error_type())) throw;
            return std::nullopt;
        }
    }
    if (!PyLong_Check(size.ptr())) return std::nullopt;
    return convert::to_long(size);
}

py::object Ops::error_type() const {
    py::object error = pyops::attribute_or_none(module_, "OpenSeesError");
    return error.is_none() ? py::reinterpret_borrow<py::object>(PyExc_RuntimeError) : error;
}

void Ops::require_eigenvectors(py::handle nodeTags, py::handle mode) const {
    py::list args;
    for (const char* word : {"-file", "", "-node", "-flag"}) args.append(word);
    args.append(0);
    for (py::handle tag : pyops::read_items(nodeTags)) args.append(tag);
    if (py::len(args) == 5) return;

    // printModel writes an "Eigenvectors:" block only for the nodes that have them. It appends to
    // its file, so every check gets a new one.
    TemporaryFile file;
    args[1] = file_name(file.path(), "printModel's file");
    apply("printModel", args);
    py::object handle =
        builtins().open(file.path(), "encoding"_a = "utf-8", "errors"_a = "replace");
    py::object text = handle.attr("read")();
    handle.attr("close")();
    const auto found = nodes_with_eigenvectors(convert::to_text(text));

    for (py::handle tag : pyops::read_items(nodeTags)) {
        auto at = found.find(convert::to_text(py::str(tag)));
        if (at == found.end())
            pyops::raise(
                PyExc_RuntimeError,
                py::str(
                    "node {} has no eigenvectors: eigen must run before a mode shape can be drawn")
                    .format(tag));
        // OpenSees itself answers such a mode with "See stderr output"; its error type is kept.
        py::int_ modes(at->second);
        if (pyops::gt(mode, modes)) {
            py::object error = error_type();
            pyops::raise(error.ptr(),
                         py::str("mode {0} was not computed: eigen was asked for {1} mode{2}; run "
                                 "eigen with at least {0} modes before drawing mode {0}")
                             .format(mode, modes, at->second == 1 ? "" : "s"));
        }
    }
}

void Ops::require_element_nodes(const char* work) const {
    // Asked in this order, whatever order a compiler evaluates arguments in.
    const py::object nodeTags = getNodeTags();
    const py::object eleTags = getEleTags();
    require_element_nodes(
        nodeTags, eleTags, [this](py::handle tag) { return eleNodes(tag); }, work);
}

namespace {

// Calls `each` with every tag of a tag answer as OpenSees gave it (a list, one int, or None),
// the objects themselves: a walk per element makes no number of its own.
template <typename Each>
void for_each_tag(const py::object& answer, Each each) {
    if (answer.is_none()) return;
    if (PyLong_Check(answer.ptr())) return each(py::handle(answer));
    for (py::handle tag : pyops::read_items(answer)) each(tag);
}

// Calls `refuse` (which raises) with the first element, in tag order, that uses a node not in the
// domain, and that node.
template <typename Refuse>
void check_element_nodes(const py::object& nodeTags, const py::object& eleTags,
                         const std::function<py::object(py::handle)>& eleNodes, Refuse refuse) {
    const std::vector<long long> nodes = Ops::tag_list(nodeTags);
    const std::unordered_set<long long> inDomain(nodes.begin(), nodes.end());
    for_each_tag(eleTags, [&](py::handle tag) {
        for_each_tag(eleNodes(tag), [&](py::handle node) {
            if (!inDomain.count(convert::to_long(node))) refuse(tag, node);
        });
    });
}

}  // namespace

void Ops::require_element_nodes_after(const char* callersCode) const {
    const py::object nodeTags = getNodeTags();
    const py::object eleTags = getEleTags();
    check_element_nodes(
        nodeTags, eleTags, [this](py::handle tag) { return eleNodes(tag); },
        [&](py::handle tag, py::handle node) {
            pyops::raise(PyExc_RuntimeError,
                         py::str("element {} uses node {}, which the caller's code ({}) removed "
                                 "during the run: OpenSees would end the process at the run's "
                                 "next step, so the run ends here")
                             .format(tag, node, callersCode));
        });
}

namespace {

// The tags of the entries of printModel's JSON list of uniaxial materials, in the order printed:
// an entry's name, or nothing for an entry printed as plain text. Nothing at all when the list is
// not found.
std::optional<std::vector<std::optional<long long>>> printed_materials(const std::string& text) {
    static constexpr std::string_view kOpen = "\"uniaxialMaterials\": [\n", kClose = "\n\t\t]";
    static constexpr std::string_view kName = "{\"name\": \"";
    const auto open = text.find(kOpen);
    if (open == std::string::npos) return std::nullopt;
    const auto first = open + kOpen.size();
    const auto close = text.find(kClose, first);
    if (close == std::string::npos) return std::nullopt;
    std::vector<std::optional<long long>> entries;
    const std::string_view list(text.data() + first, close - first);
    if (list.empty()) return entries;
    // The entries are joined by ",\n"; a JSON entry is one line, its name first.
    std::size_t start = 0;
    while (true) {
        const auto end = list.find(",\n", start);
        std::string_view entry =
            list.substr(start, end == std::string_view::npos ? list.npos : end - start);
        entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
        std::optional<long long> tag;
        if (entry.substr(0, kName.size()) == kName) {
            entry.remove_prefix(kName.size());
            const auto digits = entry.find('"');
            long long value = 0;
            const char* from = entry.data();
            const char* to = from + (digits == std::string_view::npos ? 0 : digits);
            const auto [at, error] = std::from_chars(from, to, value);
            if (digits != std::string_view::npos && from != to && error == std::errc() && at == to)
                tag = value;
        }
        entries.push_back(tag);
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return entries;
}

}  // namespace

std::vector<bool> Ops::lacks_uniaxial_materials(const std::vector<long long>& tags) const {
    std::vector<bool> lacks(tags.size(), false);
    if (tags.empty()) return lacks;
    bool nodesPresent = true;
    const py::object nodeTags = getNodeTags();
    const py::object eleTags = getEleTags();
    check_element_nodes(
        nodeTags, eleTags, [this](py::handle tag) { return eleNodes(tag); },
        [&](py::handle, py::handle) { nodesPresent = false; });
    if (!nodesPresent) return lacks;

    TemporaryFile file;
    const py::str path = file_name(file.path(), "printModel's file");
    if (quietly("printModel", "-JSON", "-file", path)) return lacks;
    py::object handle =
        builtins().open(file.path(), "encoding"_a = "utf-8", "errors"_a = "replace");
    const std::string text = convert::to_text(handle.attr("read")());
    handle.attr("close")();
    const auto entries = printed_materials(text);
    if (!entries) return lacks;

    // Where each named entry stands; the names must rise, as the tags are printed.
    std::vector<std::pair<long long, std::size_t>> named;
    for (std::size_t k = 0; k < entries->size(); ++k) {
        if (!(*entries)[k]) continue;
        if (!named.empty() && named.back().first >= *(*entries)[k]) return lacks;
        named.emplace_back(*(*entries)[k], k);
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const auto above = std::lower_bound(named.begin(), named.end(), tags[i],
                                            [](const std::pair<long long, std::size_t>& e,
                                               long long tag) { return e.first < tag; });
        if (above != named.end() && above->first == tags[i]) continue;
        // The entries between the named ones either side of the tag: all named, or the tag may be
        // one of the others.
        const std::size_t from = above == named.begin() ? 0 : std::prev(above)->second + 1;
        const std::size_t to = above == named.end() ? entries->size() : above->second;
        lacks[i] = to <= from;
    }
    return lacks;
}

void Ops::require_element_nodes(const py::object& nodeTags, const py::object& eleTags,
                                const std::function<py::object(py::handle)>& eleNodes,
                                const char* work) {
    check_element_nodes(nodeTags, eleTags, eleNodes, [&](py::handle tag, py::handle node) {
        pyops::raise(PyExc_ValueError,
                     py::str("element {} uses node {}, which is not in the domain (removed "
                             "while the element still used it): OpenSees would end the "
                             "process {}; remove the element, or build the model anew")
                         .format(tag, node, work));
    });
}

py::str Ops::file_name(py::handle file, const char* name) const {
    py::str text = writable_file(file, name);
    files_->push_back(text);
    return text;
}

void Ops::check_text(py::handle text) const {
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (!data) throw py::error_already_set();
    if (std::string_view(data, static_cast<std::size_t>(size)).find('%') != std::string_view::npos)
        pyops::raise(PyExc_ValueError,
                     py::str("OpenSees cannot take the text {!r}: it prints a text it complains "
                             "about as a format, and a '%' there may end the process")
                         .format(text));
    if (size < 128) return;
    for (const py::object& file : *files_)
        if (file.is(text)) return;
    pyops::raise(PyExc_ValueError,
                 py::str("OpenSees reads a word of at most 127 bytes, and {!r:.80} has {}")
                     .format(text, size));
}

bool Ops::holds_interface(py::handle arg) {
    if (!PyUnicode_Check(arg.ptr())) return false;
    if (!pyops::truthy(py::module_::import("os.path").attr("isdir")(arg))) return false;
    py::list where;
    where.append(arg);
    py::object finder = py::module_::import("importlib.machinery").attr("PathFinder");
    return !finder.attr("find_spec")(py::str("opensees"), where).is_none();
}

std::vector<long long> Ops::tag_list(const py::object& answer) {
    if (answer.is_none()) return {};
    if (PyLong_Check(answer.ptr())) return {convert::to_long(answer)};
    return convert::to_longs(answer);
}

}  // namespace rv
