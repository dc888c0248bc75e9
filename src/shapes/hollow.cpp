// Rectangular, square and round hollow sections: the table of unit-expression texts, answered
// from the one kept since load.
#include "common/py/pyops.h"
#include "shapes/constants.h"
#include "shapes/lookup.h"
#include "shapes/shapes.h"

namespace rv::shapes {

py::object getHSSsectionData(Arguments& c) {
    const Constants& k = constants();
    auto [label, prop] = c.args<2>();

    require_text("getHSSsectionData", label, "replace", "HSS6X6X3o8");
    // Only the lower-case x is mended: "hss..." or an upper-case "O" still miss.
    py::object designation = pyops::call_method(label, k.replace, k.lower_x, k.upper_x);
    return answer(k, k.hollow_table, pyops::eq(designation, k.none),
                  {"getHSSsectionData", label, designation, prop, designations::kHollowSpellings});
}

}  // namespace rv::shapes
