// Rectangular, square and round hollow sections: the table of unit-expression texts, built
// afresh from the load-time constants on every call.
#include "common/py/pyops.h"
#include "shapes/constants.h"
#include "shapes/lookup.h"
#include "shapes/shapes.h"

namespace rv::shapes {

namespace {

py::object hollow_text_table(const Constants& k) {
    return text_table<8>(k.hollow_keys, k.hollow_labels, k.hollow_texts);
}

}  // namespace

py::object getHSSsectionData(Call& c) {
    const Constants& k = constants();
    auto [label, prop] = c.args<2>();

    require_text("getHSSsectionData", label, "replace", "HSS6X6X3o8");
    // Only the lower-case x is mended: "hss..." or an upper-case "O" still miss.
    py::object designation = pyops::call_method(label, k.replace, k.lower_x, k.upper_x);
    py::object table = hollow_text_table(k);
    return answer(k, table, pyops::eq(designation, k.none),
                  {"getHSSsectionData", label, designation, prop, designations::kHollowSpellings});
}

}  // namespace rv::shapes
