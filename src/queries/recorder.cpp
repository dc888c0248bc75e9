// ops_recorder: issues an OpenSees node or element recorder from the recorder command's own
// arguments and returns a record of its pieces.
#include "queries/queries.h"

#include "common/convert.h"
#include "common/ops.h"
#include "common/pyops.h"
#include "common/stdlib.h"

namespace rv::queries {

namespace {

// list[a:b], with Python's clamping: a span whose end lies before its start is empty.
py::list span(py::handle list, Py_ssize_t a, Py_ssize_t b) {
    return py::list(pyops::owned(PyList_GetSlice(list.ptr(), a, b)));
}

// list.index(word): the list's own ValueError when the word is missing.
Py_ssize_t position(py::handle list, const char* word) {
    return static_cast<Py_ssize_t>(convert::to_long(pyops::call_method(list, py::str("index"), py::str(word))));
}

// The output types whose third argument names a file OpenSees writes.
bool writes_file(py::handle outType) {
    for (const char* type : {"-file", "-fileAdd", "-fileCSV", "-csv", "-xml", "-binary"})
        if (pyops::eq(outType, py::str(type))) return true;
    return false;
}

void extend(py::list& to, py::handle items) {
    for (py::handle x : items) to.append(x);
}

}  // namespace

py::object ops_recorder(Call& c) {
    py::object returnData = pyops::new_dict();
    py::list myargs(c.varargs);

    // A first argument that names a folder holding an `opensees` module is the interface's path.
    py::object first = pyops::item(myargs, 0);
    const bool isPath = Ops::holds_interface(first);
    if (isPath) pyops::put(returnData, py::str("OpenSeesPyPath"), first);
    Ops ops = Ops::load(isPath ? first : py::str(""));
    if (isPath && PySequence_DelItem(myargs.ptr(), 0) < 0) throw py::error_already_set();

    pyops::put(returnData, py::str("UserInput"), myargs);
    py::object recorderType = pyops::item(myargs, 0), outType = pyops::item(myargs, 1),
               RecorderFilename = pyops::item(myargs, 2);
    pyops::put(returnData, py::str("RecorderType"), recorderType);
    pyops::put(returnData, py::str("OutType"), outType);
    pyops::put(returnData, py::str("RecorderFilename"), RecorderFilename);

    py::list inputArray = pyops::list_of(recorderType, outType, RecorderFilename);
    const bool timed = pyops::contains(myargs, "-time");
    pyops::put(returnData, py::str("-time"), py::bool_(timed));
    if (timed) inputArray.append(py::str("-time"));

    const bool nodeType = pyops::eq(recorderType, py::str("Node")) || pyops::eq(recorderType, py::str("EnvelopeNode"));
    const bool elementType = !nodeType && (pyops::eq(recorderType, py::str("Element")) ||
                                           pyops::eq(recorderType, py::str("EnvelopeElement")));
    if (!nodeType && !elementType) return py::list();
    if (writes_file(outType)) require_folder(RecorderFilename);

    // The recorder's options between the file name and the span marker ("-dT", 0.1, "-precision",
    // 8, ...) go on in the caller's order after the "-time" slot; "-time" itself is issued there.
    auto add_options = [&](Py_ssize_t marker) {
        for (py::handle x : span(myargs, 3, marker))
            if (!pyops::eq(x, py::str("-time"))) inputArray.append(x);
    };
    const Py_ssize_t last = static_cast<Py_ssize_t>(py::len(myargs)) - 1;
    py::object quantity;
    if (nodeType) {
        const Py_ssize_t nodeAt = position(myargs, "-node"), dofAt = position(myargs, "-dof");
        py::list itemList = span(myargs, nodeAt + 1, dofAt), dofList = span(myargs, dofAt + 1, last);
        quantity = pyops::item(myargs, last);
        add_options(nodeAt);
        inputArray.append(py::str("-node"));
        extend(inputArray, itemList);
        inputArray.append(py::str("-dof"));
        extend(inputArray, dofList);
        inputArray.append(quantity);
        pyops::put(returnData, py::str("NodeList"), itemList);
        pyops::put(returnData, py::str("DOFList"), dofList);
    } else {
        const Py_ssize_t eleAt = position(myargs, "-ele");
        if (pyops::contains(myargs, "section")) {
            const Py_ssize_t sectionAt = position(myargs, "section");
            py::list itemList = span(myargs, eleAt + 1, sectionAt), sectionTagList = span(myargs, sectionAt + 1, last);
            quantity = pyops::item(myargs, last);
            add_options(eleAt);
            inputArray.append(py::str("-ele"));
            extend(inputArray, itemList);
            inputArray.append(pyops::item(myargs, sectionAt));
            extend(inputArray, sectionTagList);
            inputArray.append(quantity);
            pyops::put(returnData, py::str("ElementList"), itemList);
            pyops::put(returnData, py::str("SectionList"), sectionTagList);
        } else {
            py::list itemList = span(myargs, eleAt + 1, last);
            quantity = pyops::item(myargs, last);
            add_options(eleAt);
            inputArray.append(py::str("-ele"));
            extend(inputArray, itemList);
            inputArray.append(quantity);
            pyops::put(returnData, py::str("ElementList"), itemList);
        }
    }
    pyops::put(returnData, py::str("OutQuantity"), quantity);
    // The arguments as they go out: tags and degrees of freedom as the ints OpenSees reads.
    inputArray = convert::opensees_values(inputArray);
    ops.apply("recorder", inputArray);
    pyops::put(returnData, py::str("UserInput"), inputArray);
    return returnData;
}

}  // namespace rv::queries
