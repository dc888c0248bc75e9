// Rolled W, S, M and HP shapes: the table of unit-expression texts, answered from the one kept
// since load, and the table of numbers scaled by the caller's inch, built afresh on every call.
#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "shapes/constants.h"
#include "shapes/lookup.h"
#include "shapes/shapes.h"

namespace rv::shapes {

namespace {

// Traceback lines of getWsectionDict's statements; row k (from 1) reports kRowLine + k.
constexpr int kIn2Line = 8812, kIn3Line = 8813, kIn4Line = 8814, kDictLine = 8815, kRowLine = 8815;

}  // namespace

py::object getWsectionData(Arguments& c) {
    const bool missSaidByCaller = designations::MissSaidByCaller::take();
    const Constants& k = constants();
    auto [label, prop] = c.args<2>();

    const bool whole_table = pyops::eq(label, k.none);
    require_text("getWsectionData", label, "upper", "W14X90");
    py::object designation = pyops::call_method(label, k.upper);
    return answer(k, k.rolled_table, whole_table,
                  {"getWsectionData", label, designation, prop, designations::kRolledSpellings},
                  missSaidByCaller);
}

py::object getWsectionDict(Arguments& c) {
    const Constants& k = constants();
    auto [factor] = c.args<1>();
    // A numpy scalar scales as the Python number it stands for, not by numpy's arithmetic (float32
    // values, unsigned products wrapped round).
    const py::object inchUnitFactor = convert::to_plain(factor, "inchUnitFactor");

    c.line = kIn2Line;
    py::object in2 = inchUnitFactor * inchUnitFactor;
    c.line = kIn3Line;
    py::object in3 = in2 * inchUnitFactor;
    c.line = kIn4Line;
    py::object in4 = in2 * in2;  // the square of in2, not in3 * inch: they differ in the last bit
    c.line = kDictLine;
    py::dict WsecDict;

    // A, D, Bf, Tf, Tw, Zpy, Zpz, Ixx, Iyy, Izz
    const std::array<py::handle, 10> scale{
        in2, inchUnitFactor, inchUnitFactor, inchUnitFactor, inchUnitFactor, in3, in3, in4, in4,
        in4};
    // With a plain float factor every product is float * float: formed directly, same bits.
    const bool doubles = pyops::is_plain_float(inchUnitFactor);
    std::array<double, 10> scale_d{};
    if (doubles)
        for (std::size_t i = 0; i < scale.size(); ++i) scale_d[i] = convert::to_double(scale[i]);
    for (std::size_t row = 0; row < kRolledCount; ++row) {
        c.line = kRowLine + static_cast<int>(row) + 1;
        py::object record = pyops::new_record(10);
        const auto& literals = k.rolled_numbers[row];
        const auto& literals_d = k.rolled_doubles[row];
        for (std::size_t i = 0; i < literals.size(); ++i)
            record[k.rolled_keys[i + 1]] =
                doubles ? pyops::real(literals_d[i] * scale_d[i]) : literals[i] * scale[i];
        WsecDict[k.rolled_labels[row]] = record;
    }
    return WsecDict;
}

}  // namespace rv::shapes
