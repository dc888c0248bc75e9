#include "common/pyplot.h"

#include <pybind11/stl.h>

namespace rv {

bool Pyplot::is_open(const std::string& label) const {
    return plt_.attr("get_figlabels")().attr("__contains__")(label).cast<bool>();
}

std::string fresh_figure_name(const std::string& prefix) {
    Pyplot plt;
    py::object randint = py::module_::import("random").attr("randint");
    // Bounded: a randint patched to a constant must still end.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::string name = prefix + std::to_string(randint(1, 100).cast<long long>());
        if (!plt.is_open(name)) return name;
    }
    // Draws kept landing on open figures: the first free number, 1 to 100 and then above.
    for (long long n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!plt.is_open(name)) return name;
    }
}

}  // namespace rv
