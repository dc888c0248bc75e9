#include "common/deps/matplotlib_internals.h"

#include "common/py/pyops.h"

#include <memory>
#include <string>
#include <vector>

namespace rv {

namespace {

// The module-wide internals as found.
struct FoundMatplotlibInternals : MatplotlibInternals {
    std::vector<std::string> missing;  // the module-wide names not found
    mutable bool warned = false;       // the one warning of the process was given
};

// The matplotlib releases whose internals the layer reads (pyproject.toml declares the same range).
constexpr const char* kMatplotlibReleases = "matplotlib>=3.9.0,<3.12";

// getattr(obj, name), or an empty object when it has no such attribute; other errors propagate.
py::object optional_attr(py::handle obj, const char* name) {
    if (!obj) return py::object();
    if (PyObject* found = PyObject_GetAttrString(obj.ptr(), name))
        return py::reinterpret_steal<py::object>(found);
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();
    return py::object();
}

// The module, or an empty object when it cannot be imported (a private module renamed).
py::object optional_module(const char* name) {
    if (PyObject* found = PyImport_ImportModule(name))
        return py::reinterpret_steal<py::object>(found);
    if (!PyErr_ExceptionMatches(PyExc_ImportError)) throw py::error_already_set();
    PyErr_Clear();
    return py::object();
}

// A callable found where expected, else an empty object and its name among the missing.
py::object callable(py::handle owner, const char* name, const char* shownAs,
                    std::vector<std::string>& missing) {
    py::object found = optional_attr(owner, name);
    if (found && PyCallable_Check(found.ptr())) return found;
    missing.emplace_back(shownAs);
    return py::object();
}

std::unique_ptr<FoundMatplotlibInternals> look_up() {
    auto k = std::make_unique<FoundMatplotlibInternals>();
    k->process_plot_format =
        callable(optional_module("matplotlib.axes._base"), "_process_plot_format",
                 "matplotlib.axes._base._process_plot_format", k->missing);
    k->broadcast_with_masks = callable(optional_module("matplotlib.cbook"), "_broadcast_with_masks",
                                       "matplotlib.cbook._broadcast_with_masks", k->missing);
    // Asked of a new artist, as the layer uses them.
    py::object artist = py::module_::import("matplotlib.artist").attr("Artist")();
    // Releases before 3.11 take every child into relim, so there is no mark to set.
    k->marksAutoscale = optional_attr(artist, "_in_autoscale").ptr() != nullptr;
    const bool autoscale =
        !k->marksAutoscale ||
        callable(artist, "_set_in_autoscale", "Artist._set_in_autoscale", k->missing).ptr() !=
            nullptr;
    const bool update =
        callable(artist, "_internal_update", "Artist._internal_update", k->missing).ptr() !=
        nullptr;
    const bool remove = optional_attr(artist, "_remove_method").ptr() != nullptr;
    if (!remove) k->missing.emplace_back("Artist._remove_method");
    k->artistHooks = autoscale && update && remove;
    return k;
}

// Looked up once for the process and, like the load state, never destroyed: no reference may be
// dropped after the interpreter has gone. The imports of the look-up let other threads run, so a
// thread that finds the internals already kept when its own look-up returns keeps those.
const FoundMatplotlibInternals& found() {
    static const FoundMatplotlibInternals* kept = nullptr;
    if (!kept) {
        std::unique_ptr<FoundMatplotlibInternals> k = look_up();
        if (!kept) kept = k.release();
    }
    return *kept;
}

void warn_once(const FoundMatplotlibInternals& k, const std::vector<std::string>& missing) {
    if (missing.empty() || k.warned) return;
    k.warned = true;
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    py::object version = optional_attr(py::module_::import("matplotlib"), "__version__");
    const std::string release = version ? std::string(py::str(version)) : std::string("?");
    pyops::warn(PyExc_RuntimeWarning,
                py::str("matplotlib " + release +
                        " lacks internals that RirevaziroVa reads to draw quickly (" + names +
                        "): its drawings make the same artists through matplotlib's public calls "
                        "instead, more slowly. For full speed install the matplotlib release it "
                        "was made for: pip install \"" +
                        kMatplotlibReleases + "\""));
}

}  // namespace

const MatplotlibInternals& matplotlib_internals() { return found(); }

AxesInternals axes_internals(py::handle ax) {
    const FoundMatplotlibInternals& k = found();
    std::vector<std::string> missing = k.missing;
    AxesInternals a;
    // Read as the types the layer uses them as; anything else counts as missing.
    a.children = optional_attr(ax, "_children");
    if (a.children && !PyList_Check(a.children.ptr())) a.children = py::object();
    if (!a.children) missing.emplace_back("Axes._children");
    a.mouseoverSet = optional_attr(ax, "_mouseover_set");
    if (a.mouseoverSet && !optional_attr(a.mouseoverSet, "add")) a.mouseoverSet = py::object();
    if (!a.mouseoverSet) missing.emplace_back("Axes._mouseover_set");
    // The property cycle's entries: on the cycle object since 3.11, on the line maker before.
    py::object lines = optional_attr(ax, "_get_lines");
    a.cycleItems = optional_attr(optional_attr(lines, "_prop_cycle"), "_cycler_items");
    if (!a.cycleItems) a.cycleItems = optional_attr(lines, "_cycler_items");
    bool entries = a.cycleItems && PyList_Check(a.cycleItems.ptr());
    if (entries)
        for (py::handle entry : pyops::read_items(a.cycleItems))
            entries = entries && PyDict_Check(entry.ptr());
    if (!entries) a.cycleItems = py::object();
    if (!a.cycleItems) missing.emplace_back("Axes._get_lines._cycler_items");
    a.limitsFlag = optional_attr(ax, "ignore_existing_data_limits").ptr() != nullptr;
    if (!a.limitsFlag) missing.emplace_back("Axes.ignore_existing_data_limits");
    warn_once(k, missing);
    return a;
}

bool overrides_drawing_calls(py::handle ax, bool threeD) {
    py::object base = threeD ? py::module_::import("mpl_toolkits.mplot3d").attr("Axes3D")
                             : py::module_::import("matplotlib.axes").attr("Axes");
    py::handle cls(reinterpret_cast<PyObject*>(Py_TYPE(ax.ptr())));
    if (cls.is(base)) return false;
    for (const char* name : {"plot", "fill", "scatter", "text", "annotate", "arrow", "add_line",
                             "add_patch", "add_collection", "add_artist"})
        if (!optional_attr(cls, name).is(optional_attr(base, name))) return true;
    return false;
}

}  // namespace rv
