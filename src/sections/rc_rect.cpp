// Rectangular reinforced-concrete sections: a core, a cover on all four sides and, in
// BuildRCrectSection, four straight layers of bars on the boundary of the core.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "sections/commands.h"
#include "sections/sections.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace rv::sections {

py::object getCommandDataRectPatchCoreWithCover(Arguments& c) {
    auto [coreID, coverID, BSecIn, HSecIn, coverTopIn, coverBotIn, coverLIn, coverRIn, nfCoreZ,
          nfCoreY, nfCoverLong, nfCoverShort] = c.args<12>();
    // The dimensions as the Python numbers they stand for: an unsigned width would wrap round when
    // negated.
    auto dimension = [](py::handle x, const char* name) { return convert::to_plain(x, name); };
    const py::object BSec = dimension(BSecIn, "BSec"), HSec = dimension(HSecIn, "HSec"),
                     coverTop = dimension(coverTopIn, "coverTop"),
                     coverBot = dimension(coverBotIn, "coverBot"),
                     coverL = dimension(coverLIn, "coverL"), coverR = dimension(coverRIn, "coverR");
    const py::int_ two(2);
    py::object coverYtop = HSec / two, coverYbot = -HSec / two;
    py::object coverZright = BSec / two, coverZleft = -BSec / two;
    py::object coreYtop = coverYtop - coverTop, coreYbot = coverYbot + coverBot;
    py::object coreZleft = coverZleft + coverL, coreZright = coverZright - coverR;

    py::str patch("patch"), quadr("quadr");
    auto quad = [&](py::handle mat, py::handle nIJ, py::handle nJK,
                    std::initializer_list<py::handle> corners) {
        py::list rec = pyops::list_of(patch, quadr, mat, nIJ, nJK);
        for (py::handle v : corners) rec.append(v);
        return rec;
    };
    // As the table of corners has them: every record runs clockwise (y first); the replay turns
    // them round when it issues them.
    py::dict m;
    m["CorePatch"] = quad(
        coreID, nfCoreZ, nfCoreY,
        {coreYbot, coreZleft, coreYbot, coreZright, coreYtop, coreZright, coreYtop, coreZleft});
    m["BottomCoverPatch"] = quad(
        coverID, nfCoverLong, nfCoverShort,
        {coverYbot, coverZleft, coverYbot, coverZright, coreYbot, coreZright, coreYbot, coreZleft});
    m["RightCoverPatch"] = quad(coverID, nfCoverShort, nfCoverLong,
                                {coreYbot, coreZright, coverYbot, coverZright, coverYtop,
                                 coverZright, coreYtop, coreZright});
    m["TopCoverPatch"] = quad(
        coverID, nfCoverLong, nfCoverShort,
        {coreYtop, coreZleft, coreYtop, coreZright, coverYtop, coverZright, coverYtop, coverZleft});
    m["LeftCoverPatch"] = quad(
        coverID, nfCoverShort, nfCoverLong,
        {coverYbot, coverZleft, coreYbot, coreZleft, coreYtop, coreZleft, coverYtop, coverZleft});
    return m;
}

py::object BuildRCrectSection(Arguments& c) {
    auto [idIn, HSecIn, BSecIn, coverHIn, coverBIn, coreIDIn, coverIDIn, steelIDIn, numBarsTopIn,
          barAreaTopIn, numBarsBotIn, barAreaBotIn, numBarsIntTotIn, barAreaIntIn, nfCoreYIn,
          nfCoreZIn, nfCoverYIn, nfCoverZIn, GJIn] = c.args<19>();
    // Every number as one OpenSees reads, every count a whole number within what it can build and
    // every tag a tag, before the first command: a section refused half-way stays half-built in the
    // domain, and a tag whose conversion runs the caller's code (which may start another model)
    // would run it between the section and its patches.
    auto number = [](py::handle x, const char* name) { return convert::to_finite_number(x, name); };
    py::object HSec = number(HSecIn, "HSec"), BSec = number(BSecIn, "BSec"),
               coverH = number(coverHIn, "coverH"), coverB = number(coverBIn, "coverB"),
               barAreaTop = number(barAreaTopIn, "barAreaTop"),
               barAreaBot = number(barAreaBotIn, "barAreaBot"),
               barAreaInt = number(barAreaIntIn, "barAreaInt"), GJ = number(GJIn, "GJ");
    auto bars = [](py::handle x, const char* name) { return count_of(x, name, kFewestBars); };
    auto fibers = [](py::handle x, const char* name) {
        return count_of(x, name, kFewestSubdivisions);
    };
    py::object numBarsTop = bars(numBarsTopIn, "numBarsTop"),
               numBarsBot = bars(numBarsBotIn, "numBarsBot"),
               numBarsIntTot = bars(numBarsIntTotIn, "numBarsIntTot"),
               nfCoreY = fibers(nfCoreYIn, "nfCoreY"), nfCoreZ = fibers(nfCoreZIn, "nfCoreZ"),
               nfCoverY = fibers(nfCoverYIn, "nfCoverY"), nfCoverZ = fibers(nfCoverZIn, "nfCoverZ");
    require_cells(nfCoreZ, "nfCoreZ", nfCoreY, "nfCoreY");
    const py::object id = convert::to_tag(idIn, "id"), coreID = convert::to_tag(coreIDIn, "coreID"),
                     coverID = convert::to_tag(coverIDIn, "coverID"),
                     steelID = convert::to_tag(steelIDIn, "steelID");
    const py::int_ two(2);
    py::object coverY = HSec / two, coverZ = BSec / two;
    py::object coreY = coverY - coverH, coreZ = coverZ - coverB;
    // int(numBarsIntTot/2): an odd total loses a bar
    py::object numBarsInt = py::int_(numBarsIntTot / two);
    // The corners on the negative side of each axis.
    py::object minusCoverY = -coverY, minusCoverZ = -coverZ, minusCoreY = -coreY,
               minusCoreZ = -coreZ;

    py::str quadr("quadr"), straight("straight");
    // Each material named as the argument that gives it.
    const py::handle none;
    std::vector<Command> commands{
        prepare("section", pyops::list_of(py::str("Fiber"), id, py::str("-GJ"), GJ)),
        prepare("patch",
                pyops::list_of(quadr, coreID, nfCoreZ, nfCoreY, minusCoreY, coreZ, minusCoreY,
                               minusCoreZ, coreY, minusCoreZ, coreY, coreZ),
                none, "coreID"),
        prepare("patch",
                pyops::list_of(quadr, coverID, two, nfCoverY, minusCoverY, coverZ, minusCoreY,
                               coreZ, coreY, coreZ, coverY, coverZ),
                none, "coverID"),
        prepare("patch",
                pyops::list_of(quadr, coverID, two, nfCoverY, minusCoreY, minusCoreZ, minusCoverY,
                               minusCoverZ, coverY, minusCoverZ, coreY, minusCoreZ),
                none, "coverID"),
        prepare("patch",
                pyops::list_of(quadr, coverID, nfCoverZ, two, minusCoverY, coverZ, minusCoverY,
                               minusCoverZ, minusCoreY, minusCoreZ, minusCoreY, coreZ),
                none, "coverID"),
        prepare("patch",
                pyops::list_of(quadr, coverID, nfCoverZ, two, coreY, coreZ, coreY, minusCoreZ,
                               coverY, minusCoverZ, coverY, coverZ),
                none, "coverID"),
    };
    // A layer of no bars is not issued (issue_all).
    const std::array<py::list, 4> layers{
        pyops::list_of(straight, steelID, numBarsInt, barAreaInt, minusCoreY, coreZ, coreY, coreZ),
        pyops::list_of(straight, steelID, numBarsInt, barAreaInt, minusCoreY, minusCoreZ, coreY,
                       minusCoreZ),
        pyops::list_of(straight, steelID, numBarsTop, barAreaTop, coreY, coreZ, coreY, minusCoreZ),
        pyops::list_of(straight, steelID, numBarsBot, barAreaBot, minusCoreY, coreZ, minusCoreY,
                       minusCoreZ),
    };
    for (const py::list& layer : layers)
        commands.push_back(prepare("layer", layer, none, "steelID"));

    issue_all(Ops::load(), commands);
    return py::none();
}

}  // namespace rv::sections
