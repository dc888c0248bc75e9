// ops_recorder: issues an OpenSees node or element recorder from the recorder command's own
// arguments and returns a record of its pieces.
#include "queries/queries.h"

#include "common/deps/ops.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"

#include <string>
#include <string_view>

namespace rv::queries {

namespace {

// list[a:b], with Python's clamping: a span whose end lies before its start is empty.
py::list span(py::handle list, Py_ssize_t a, Py_ssize_t b) {
    return py::reinterpret_borrow<py::list>(pyops::owned(PyList_GetSlice(list.ptr(), a, b)));
}

// list.index(word): the list's own ValueError when the word is missing.
Py_ssize_t position(py::handle list, const char* word) {
    return static_cast<Py_ssize_t>(
        convert::to_long(pyops::call_method(list, py::str("index"), py::str(word))));
}

// The output types whose third argument names a file OpenSees writes.
bool writes_file(py::handle outType) {
    for (const char* type : {"-file", "-fileAdd", "-fileCSV", "-csv", "-xml", "-binary"})
        if (pyops::eq(outType, py::str(type))) return true;
    return false;
}

void extend(py::list& to, py::handle items) {
    for (py::handle x : pyops::read_items(items)) to.append(x);
}

// Where the output type stands among the arguments before the span's marker: the first word that
// names a file, wherever the caller put it ("Node", "-time", "-file", name, ... is the order of
// many published scripts); else item 1, as the command's usual order has it ("-tcp" and the like).
Py_ssize_t output_at(const py::list& myargs, Py_ssize_t marker) {
    for (Py_ssize_t k = 1; k + 1 < marker; ++k)
        if (writes_file(myargs[static_cast<std::size_t>(k)])) return k;
    return 1;
}

// OpenSees reads a NaN or an infinity among a recorder's tags, degrees of freedom and options as
// nothing it can report: the call fails as a SystemError, or records nothing and says so nowhere.
void require_finite_items(py::handle items, const std::string& name) {
    for (py::handle x : pyops::read_items(items)) convert::require_finite(name.c_str(), x);
}

// What may follow the leading integers of a span: option words only ("-time", "-dT", ...), as
// in a node or DOF list, or any words, as in an element or section list, where the response's
// words may follow the tags ("material", 1, "stress"; "fiber", y, z, "stress").
enum class Tail { Options, Words };

// The leading items of a span, which OpenSees reads as tags, degrees of freedom or section
// numbers, up to the first text that may follow them, after which the caller's items go on as
// given. Anything but an integer there (None, a float, "1", b"1", an array) is read as something
// else, and the recorder records nothing, or another node, while the call reports success; an
// integer beyond a C int gives a SystemError. `needed`: the span must hold at least one integer.
void require_integers(const py::list& items, const char* key, Tail tail, bool needed) {
    Py_ssize_t integers = 0;
    for (py::handle x : items) {
        if (PyUnicode_Check(x.ptr())) {
            if (tail == Tail::Words && (integers > 0 || !needed)) return;
            if (tail == Tail::Options && integers > 0 && convert::to_text(x).rfind('-', 0) == 0)
                return;
            pyops::raise(PyExc_TypeError,
                         py::str(tail == Tail::Options
                                     ? "{} must start with an integer and its options with '-' "
                                       "(got {!r})"
                                     : "{} must start with an integer (got {!r})")
                             .format(key, x));
        }
        if (!PyIndex_Check(x.ptr()) || PyBool_Check(x.ptr()) || PySequence_Check(x.ptr()))
            pyops::raise(PyExc_TypeError, py::str("every item of {} must be an integer, not {}")
                                              .format(key, pyops::tp_name(x)));
        convert::to_int(x);  // OverflowError beyond a C int
        ++integers;
    }
    if (needed && integers == 0)
        pyops::raise(PyExc_ValueError, std::string(key) + " must hold at least one integer");
}

// One span of the command: its word, then its items, which the record keeps under `key`. Node,
// DOF and element lists start with at least one integer; a section list may start with the
// section's own response words.
void add_span(py::list& inputArray, py::handle returnData, py::handle word, const py::list& items,
              const char* key) {
    require_finite_items(items, std::string("every item of ") + key);
    const std::string_view span(key);
    const bool node = span == "NodeList" || span == "DOFList";
    require_integers(items, key, node ? Tail::Options : Tail::Words, span != "SectionList");
    inputArray.append(word);
    extend(inputArray, items);
    returnData[key] = items;
}

}  // namespace

py::object ops_recorder(Arguments& c) {
    py::dict returnData;
    py::list myargs(c.varargs);

    // A first argument that names a folder holding an `opensees` module is the interface's path.
    py::object first = pyops::item(myargs, 0);
    const bool isPath = Ops::holds_interface(first);
    if (isPath) returnData["OpenSeesPyPath"] = first;
    if (isPath && PySequence_DelItem(myargs.ptr(), 0) < 0) throw py::error_already_set();

    returnData["UserInput"] = myargs;
    py::object recorderType = pyops::item(myargs, 0);
    pyops::item(myargs, 2);  // a recorder takes at least three arguments (IndexError)

    const bool nodeType = pyops::eq(recorderType, py::str("Node")) ||
                          pyops::eq(recorderType, py::str("EnvelopeNode"));
    const bool elementType = !nodeType && (pyops::eq(recorderType, py::str("Element")) ||
                                           pyops::eq(recorderType, py::str("EnvelopeElement")));
    if (!nodeType && !elementType) return py::list();
    const Py_ssize_t marker = position(myargs, nodeType ? "-node" : "-ele");
    const Py_ssize_t outAt = output_at(myargs, marker);
    py::object outType = pyops::item(myargs, outAt),
               RecorderFilename = pyops::item(myargs, outAt + 1);
    returnData["RecorderType"] = recorderType;
    returnData["OutType"] = outType;
    returnData["RecorderFilename"] = RecorderFilename;
    // The file's name as OpenSees is given it: a str or an os.PathLike naming a file that can be
    // written (OpenSees writes nothing, and says nothing, for any other).
    const bool file = writes_file(outType);
    py::object issuedName =
        file ? py::object(writable_file(RecorderFilename, "RecorderFilename")) : RecorderFilename;

    py::list inputArray = pyops::list_of(recorderType, outType, issuedName);
    const bool timed = pyops::contains(myargs, "-time");
    returnData["-time"] = py::bool_(timed);
    if (timed) inputArray.append(py::str("-time"));

    // The recorder's other options before the span marker ("-dT", 0.1, "-precision", 8, ...) go on
    // in the caller's order after the "-time" slot; "-time" itself is issued there.
    py::list options;
    for (Py_ssize_t k = 1; k < marker; ++k) {
        py::object x = pyops::item(myargs, k);
        if (k != outAt && k != outAt + 1 && !pyops::eq(x, py::str("-time"))) options.append(x);
    }
    require_finite_items(options, "every option of the recorder");
    extend(inputArray, options);
    const Py_ssize_t last = static_cast<Py_ssize_t>(py::len(myargs)) - 1;
    py::object quantity = pyops::item(myargs, last);
    if (!PyUnicode_Check(quantity.ptr()))
        pyops::raise(PyExc_TypeError, py::str("the recorder's last argument must be the response "
                                              "as a text, such as 'disp', not {}")
                                          .format(pyops::tp_name(quantity)));
    auto add = [&](py::handle word, const py::list& items, const char* key) {
        add_span(inputArray, returnData, word, items, key);
    };
    if (nodeType) {
        const Py_ssize_t dofAt = position(myargs, "-dof");
        add(py::str("-node"), span(myargs, marker + 1, dofAt), "NodeList");
        add(py::str("-dof"), span(myargs, dofAt + 1, last), "DOFList");
    } else if (pyops::contains(myargs, "section")) {
        const Py_ssize_t sectionAt = position(myargs, "section");
        add(py::str("-ele"), span(myargs, marker + 1, sectionAt), "ElementList");
        add(pyops::item(myargs, sectionAt), span(myargs, sectionAt + 1, last), "SectionList");
    } else {
        add(py::str("-ele"), span(myargs, marker + 1, last), "ElementList");
    }
    inputArray.append(quantity);
    returnData["OutQuantity"] = quantity;
    // The arguments as they go out: tags and degrees of freedom as the ints OpenSees reads, all
    // read before the interface is taken. The file's name is OpenSees' to copy whole.
    inputArray = convert::opensees_values(inputArray);
    Ops ops = Ops::load(isPath ? first : py::str(""));
    if (file) inputArray[2] = ops.file_name(issuedName, "RecorderFilename");
    ops.apply("recorder", inputArray);
    returnData["UserInput"] = inputArray;
    return returnData;
}

}  // namespace rv::queries
