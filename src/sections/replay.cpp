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
#include <vector>

namespace rv::sections {

namespace {

// Component-map key and section force label of each Aggregator pair, in the command's order.
constexpr std::array<std::pair<const char*, const char*>, 6> kAggregatorPairs{{
    {"PMaterialTag", "P"},
    {"VyMaterialTag", "Vy"},
    {"VzMaterialTag", "Vz"},
    {"TMaterialTag", "T"},
    {"MyMaterialTag", "My"},
    {"MzMaterialTag", "Mz"},
}};

bool is(py::handle item, const char* word) { return pyops::eq(item, py::str(word)); }

// The commands of a command map, the section record first, then one per record in the map's
// order. A layer of no bars is left out: OpenSees refuses it. A circular layer keeps its end
// angle, without which OpenSees lays the bars round the full circle.
std::vector<Command> commands_of(py::handle map) {
    std::vector<Command> commands;
    const py::str sectionLabel("sectionCall");
    py::object sectionCall = map[sectionLabel];
    commands.push_back(prepare("section", slice_of(sectionCall, 1, PY_SSIZE_T_MAX), sectionLabel));
    for (py::handle entry : pyops::read_view(map, "items")) {
        py::object label = entry[py::int_(0)], rec = entry[py::int_(1)];
        py::object word = rec[py::int_(0)];
        if (is(word, "patch")) {
            commands.push_back(prepare("patch", slice_of(rec, 1, 13), label));
        } else if (is(word, "layer")) {
            const bool straight = is(rec[py::int_(1)], "straight");
            Command layer = prepare("layer", slice_of(rec, 1, straight ? 9 : 10), label);
            if (pyops::gt(layer.args[2], py::int_(0))) commands.push_back(std::move(layer));
        } else if (is(word, "fiber")) {
            // a limit-state map after the material stays out
            commands.push_back(prepare("fiber", slice_of(rec, 1, 5), label));
        }
    }
    return commands;
}

}  // namespace

py::object buildSection(Arguments& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();

    if (pyops::contains(thisSectionData, "FiberSectionCommandData")) {
        const std::vector<Command> commands =
            commands_of(thisSectionData["FiberSectionCommandData"]);
        issue_all(Ops::load(), commands);
        return py::none();
    }

    py::list args;
    args.append(py::str("Aggregator"));
    args.append(convert::to_tag(ComponentTag, "ComponentTag"));
    std::array<py::object, kAggregatorPairs.size()> tags;
    for (std::size_t i = 0; i < tags.size(); ++i)
        tags[i] = thisSectionData[kAggregatorPairs[i].first];
    for (std::size_t i = 0; i < tags.size(); ++i)
        tags[i] = convert::to_tag(tags[i], kAggregatorPairs[i].first);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        args.append(tags[i]);
        args.append(py::str(kAggregatorPairs[i].second));
    }
    Ops ops = Ops::load();
    // OpenSees refuses a missing one itself, but in its words on stderr: refused here as the Fiber
    // sections' are.
    std::vector<long long> materials;
    for (const py::object& tag : tags) materials.push_back(convert::to_long(tag));
    const std::vector<bool> lacks = ops.lacks_uniaxial_materials(materials);
    for (std::size_t i = 0; i < lacks.size(); ++i)
        if (lacks[i])
            pyops::raise(PyExc_ValueError, py::str("{} = {} names no uniaxial material")
                                               .format(kAggregatorPairs[i].first, tags[i]));
    ops.apply("section", args);
    return py::none();
}

}  // namespace rv::sections
