// Rectangular reinforced-concrete sections: a core, a cover on all four sides and, in
// BuildRCrectSection, four straight layers of bars on the boundary of the core.
#include "common/ops.h"
#include "common/pyops.h"
#include "sections/commands.h"
#include "sections/sections.h"

#include <array>
#include <utility>

namespace rv::sections {

namespace {

py::object half(py::handle x) { return pyops::true_divide(x, py::int_(2)); }
py::object neg(py::handle x) { return pyops::negative(x); }

py::list items(std::initializer_list<py::handle> values) {
    py::list out;
    for (py::handle v : values) out.append(v);
    return out;
}

}  // namespace

py::object getCommandDataRectPatchCoreWithCover(Call& c) {
    auto [coreID, coverID, BSec, HSec, coverTop, coverBot, coverL, coverR, nfCoreZ, nfCoreY, nfCoverLong, nfCoverShort] = c.args<12>();
    py::object coverYtop = half(HSec), coverYbot = pyops::true_divide(neg(HSec), py::int_(2));
    py::object coverZright = half(BSec), coverZleft = pyops::true_divide(neg(BSec), py::int_(2));
    py::object coreYtop = pyops::subtract(coverYtop, coverTop), coreYbot = pyops::add(coverYbot, coverBot);
    py::object coreZleft = pyops::add(coverZleft, coverL), coreZright = pyops::subtract(coverZright, coverR);

    py::str patch("patch"), quadr("quadr");
    auto quad = [&](py::handle mat, py::handle nIJ, py::handle nJK, std::initializer_list<py::handle> corners) {
        py::list rec = items({patch, quadr, mat, nIJ, nJK});
        for (py::handle v : corners) rec.append(v);
        return rec;
    };
    // As the table of corners has them: every record runs clockwise (y first); the replay turns
    // them round when it issues them.
    py::dict m;
    m["CorePatch"] = quad(coreID, nfCoreZ, nfCoreY, {coreYbot, coreZleft, coreYbot, coreZright, coreYtop, coreZright, coreYtop, coreZleft});
    m["BottomCoverPatch"] = quad(coverID, nfCoverLong, nfCoverShort, {coverYbot, coverZleft, coverYbot, coverZright, coreYbot, coreZright, coreYbot, coreZleft});
    m["RightCoverPatch"] = quad(coverID, nfCoverShort, nfCoverLong, {coreYbot, coreZright, coverYbot, coverZright, coverYtop, coverZright, coreYtop, coreZright});
    m["TopCoverPatch"] = quad(coverID, nfCoverLong, nfCoverShort, {coreYtop, coreZleft, coreYtop, coreZright, coverYtop, coverZright, coverYtop, coverZleft});
    m["LeftCoverPatch"] = quad(coverID, nfCoverShort, nfCoverLong, {coverYbot, coverZleft, coreYbot, coreZleft, coreYtop, coreZleft, coverYtop, coverZleft});
    return m;
}

py::object BuildRCrectSection(Call& c) {
    auto [id, HSec, BSec, coverH, coverB, coreID, coverID, steelID, numBarsTop, barAreaTop, numBarsBot, barAreaBot, numBarsIntTot,
          barAreaInt, nfCoreY, nfCoreZ, nfCoverY, nfCoverZ, GJ] = c.args<19>();
    Ops ops = Ops::load();
    py::object coverY = half(HSec), coverZ = half(BSec);
    py::object coreY = pyops::subtract(coverY, coverH), coreZ = pyops::subtract(coverZ, coverB);
    py::object numBarsInt = py::int_(half(numBarsIntTot));  // int(numBarsIntTot/2): an odd total loses a bar

    py::int_ two(2);
    py::str quadr("quadr"), straight("straight");
    issue(ops, "section", items({py::str("Fiber"), id, py::str("-GJ"), GJ}));
    issue_patch(ops, items({quadr, coreID, nfCoreZ, nfCoreY, neg(coreY), coreZ, neg(coreY), neg(coreZ), coreY, neg(coreZ), coreY, coreZ}));
    issue_patch(ops, items({quadr, coverID, two, nfCoverY, neg(coverY), coverZ, neg(coreY), coreZ, coreY, coreZ, coverY, coverZ}));
    issue_patch(ops, items({quadr, coverID, two, nfCoverY, neg(coreY), neg(coreZ), neg(coverY), neg(coverZ), coverY, neg(coverZ), coreY, neg(coreZ)}));
    issue_patch(ops, items({quadr, coverID, nfCoverZ, two, neg(coverY), coverZ, neg(coverY), neg(coverZ), neg(coreY), neg(coreZ), neg(coreY), coreZ}));
    issue_patch(ops, items({quadr, coverID, nfCoverZ, two, coreY, coreZ, coreY, neg(coreZ), coverY, neg(coverZ), coverY, coverZ}));

    // OpenSees refuses a layer of no bars, so such a layer is not issued.
    const std::array<py::list, 4> layers{
        items({straight, steelID, numBarsInt, barAreaInt, neg(coreY), coreZ, coreY, coreZ}),
        items({straight, steelID, numBarsInt, barAreaInt, neg(coreY), neg(coreZ), coreY, neg(coreZ)}),
        items({straight, steelID, numBarsTop, barAreaTop, coreY, coreZ, coreY, neg(coreZ)}),
        items({straight, steelID, numBarsBot, barAreaBot, neg(coreY), coreZ, neg(coreY), neg(coreZ)}),
    };
    for (const py::list& layer : layers)
        if (pyops::gt(layer[2], py::int_(0))) issue(ops, "layer", layer);
    return py::none();
}

}  // namespace rv::sections
