#include "common/pyplot.h"

#include <pybind11/stl.h>

namespace rv {

bool Pyplot::is_open(const std::string& label) const {
    return plt_.attr("get_figlabels")().attr("__contains__")(label).cast<bool>();
}

std::string figure_prefix(py::handle prefix) {
    if (!PyUnicode_Check(prefix.ptr())) {
        PyErr_Format(PyExc_TypeError, "a figure name must be text, not %.200s", Py_TYPE(prefix.ptr())->tp_name);
        throw py::error_already_set();
    }
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(prefix.ptr(), &size);
    if (!utf8) throw py::error_already_set();
    return std::string(utf8, static_cast<std::size_t>(size));
}

std::string fresh_figure_name(const std::string& prefix) {
    Pyplot plt;
    py::object randint = py::module_::import("random").attr("randint");
    // Bounded: a randint patched to a constant must still end.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string name = prefix + py::str(randint(1, 100)).cast<std::string>();
        if (!plt.is_open(name)) return name;
    }
    // Draws kept landing on open figures: the first free number, 1 to 100 and then above.
    for (long long n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!plt.is_open(name)) return name;
    }
}

}  // namespace rv
