// buildSection: a component map made into a section of the live domain, either by replaying its
// fiber-section command map or as an Aggregator of six uniaxial materials.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "sections/commands.h"
#include "sections/sections.h"

#include <array>
#include <utility>

namespace rv::sections {

namespace {

// Component-map key and section force label of each Aggregator pair, in the command's order.
constexpr std::array<std::pair<const char*, const char*>, 6> kAggregatorPairs{{
    {"PMaterialTag", "P"}, {"VyMaterialTag", "Vy"}, {"VzMaterialTag", "Vz"},
    {"TMaterialTag", "T"}, {"MyMaterialTag", "My"}, {"MzMaterialTag", "Mz"},
}};

bool is(py::handle item, const char* word) { return pyops::eq(item, py::str(word)); }

// One record of a command map. A layer of no bars is left out: OpenSees refuses it. A circular
// layer keeps its end angle, without which OpenSees lays the bars round the full circle.
void replay(const Ops& ops, py::handle rec) {
    py::object word = rec[py::int_(0)];
    if (is(word, "patch")) {
        issue_patch(ops, slice(rec, 1, 13));
    } else if (is(word, "layer")) {
        if (!pyops::gt(rec[py::int_(3)], py::int_(0))) return;
        const bool straight = is(rec[py::int_(1)], "straight");
        issue(ops, "layer", slice(rec, 1, straight ? 9 : 10));
    } else if (is(word, "fiber")) {
        issue(ops, "fiber", slice(rec, 1, 5));  // a limit-state map after the material stays out
    }
}

}  // namespace

py::object buildSection(Call& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();
    Ops ops = Ops::load();

    if (pyops::contains(thisSectionData, "FiberSectionCommandData")) {
        py::object commands = thisSectionData["FiberSectionCommandData"];
        py::object sectionCall = commands["sectionCall"];
        issue(ops, "section", slice(sectionCall, 1, PY_SSIZE_T_MAX));
        for (py::handle entry : commands.attr("items")()) replay(ops, entry[py::int_(1)]);
        return py::none();
    }

    py::list args;
    args.append(py::str("Aggregator"));
    args.append(convert::opensees_value(ComponentTag));
    std::array<py::object, kAggregatorPairs.size()> tags;
    for (std::size_t i = 0; i < tags.size(); ++i) tags[i] = convert::opensees_value(thisSectionData[kAggregatorPairs[i].first]);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        args.append(tags[i]);
        args.append(py::str(kAggregatorPairs[i].second));
    }
    ops.apply("section", args);
    return py::none();
}

}  // namespace rv::sections
