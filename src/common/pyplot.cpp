#include "common/pyplot.h"

#include "common/pyops.h"
#include "common/stdlib.h"

namespace rv {

bool Pyplot::is_open(py::handle label) const { return pyops::contains(plt_.attr("get_figlabels")(), label); }

py::str fresh_figure_name(py::handle prefix) {
    if (!PyUnicode_Check(prefix.ptr())) {
        PyErr_Format(PyExc_TypeError, "a figure name must be text, not %.200s", Py_TYPE(prefix.ptr())->tp_name);
        throw py::error_already_set();
    }
    auto join = [&](py::handle number) { return py::str(pyops::owned(PyUnicode_Concat(prefix.ptr(), py::str(number).ptr()))); };
    Pyplot plt;
    Random random;
    // Bounded: a randint patched to a constant must still end.
    for (int attempt = 0; attempt < 200; ++attempt) {
        py::str name = join(random.randint(py::int_(1), py::int_(100)));
        if (!plt.is_open(name)) return name;
    }
    // Draws kept landing on open figures: the first free number, 1 to 100 and then above.
    for (long long n = 1;; ++n) {
        py::str name = join(py::int_(n));
        if (!plt.is_open(name)) return name;
    }
}

py::str fresh_figure_name(const char* prefix) { return fresh_figure_name(py::str(prefix)); }

FigureAxes Pyplot::open(py::handle FigAx, py::handle prefix, const FigureLook& look) const {
    if (!wants_own_figure(FigAx)) return given_figure(FigAx);
    return new_figure(fresh_figure_name(prefix), look.figure, look.axes);
}

}  // namespace rv
