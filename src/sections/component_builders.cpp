// buildFiberSection, getFiberSectionCommandData and buildGeneralizedFiberSection: a caller's
// component map made into a Fiber section of the live domain and, record by record, into its
// command map. The whole map is read first; then the commands go out, in order.
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "sections/commands.h"
#include "sections/sections.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv::sections {

namespace {

// the order they are built in
constexpr std::array<const char*, 3> kComponentKinds{"fiber", "layer", "patch"};

bool is(py::handle item, const char* word) { return pyops::eq(item, py::str(word)); }

// A section read from a component map before any command: its commands in order, and the command
// map that records them, each component's record under its label.
struct Plan {
    std::vector<Command> commands;
    py::dict records;

    void add(py::handle label, const char* word, py::handle rec, const py::list& args,
             const char* material = nullptr) {
        commands.push_back(prepare(word, args, label, material));
        records[label] = rec;
    }
    // The commands, in order; the records hold their arguments as they went out.
    py::dict issue_all() const {
        sections::issue_all(Ops::load(), commands);
        return records;
    }
};

// The section command with its torsion, or nothing (after one printed line) when the component
// map gives none.
std::optional<Plan> open_section(py::handle tag, py::handle data) {
    Plan plan;
    py::object flag, torsion;
    if (pyops::contains(data, "-torsion")) {
        flag = py::str("-torsion");
        torsion = convert::to_tag(data["torsion"], "torsion");
    } else {
        py::object GJ;
        if (pyops::contains(data, "GJ")) {
            GJ = data["GJ"];
        } else if (pyops::contains(data, "G") && pyops::contains(data, "J")) {
            GJ = convert::to_plain(data["G"], "G") * convert::to_plain(data["J"], "J");
        } else {
            pyprint(py::str("G and J need to be defined in sectionTag ") + py::str(tag));
            return std::nullopt;
        }
        flag = py::str("-GJ");
        torsion = convert::opensees_value(GJ);
    }
    py::list sectionCall = pyops::list_of(py::str("section"), py::str("Fiber"),
                                          convert::to_tag(tag, "ComponentTag"), flag, torsion);
    plan.add(py::str("sectionCall"), "section", sectionCall,
             slice_of(sectionCall, 1, PY_SSIZE_T_MAX), "torsion");
    return plan;
}

// The components given as ready argument lists: all fibers, then all layers, then all patches.
std::optional<py::dict> build_from_argument_lists(Arguments& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();
    std::optional<Plan> plan = open_section(ComponentTag, thisSectionData);
    if (!plan) return std::nullopt;
    for (const char* kind : kComponentKinds) {
        py::str key(std::string(kind) + "Data");
        if (!pyops::contains(thisSectionData, key)) continue;
        py::object components = thisSectionData[key];
        if (pyops::eq(components, py::dict())) continue;
        py::str prefix(std::string(kind) + "_");
        for (py::handle entry : pyops::read_view(components, "items")) {
            py::object label = entry[py::int_(0)];
            // The record holds the arguments as they go out.
            py::list args = convert::opensees_values(entry[py::int_(1)]);
            plan->add(prefix + label, kind, record(kind, args), args);
        }
    }
    return plan->issue_all();
}

}  // namespace

py::object buildFiberSection(Arguments& c) {
    std::optional<py::dict> commands = build_from_argument_lists(c);
    if (!commands) return py::int_(-1);
    auto [ComponentTag, thisSectionData] = c.args<2>();
    thisSectionData["FiberSectionCommandData"] = *commands;
    return thisSectionData;
}

py::object getFiberSectionCommandData(Arguments& c) {
    std::optional<py::dict> commands = build_from_argument_lists(c);
    if (!commands) return py::int_(-1);
    return *commands;
}

py::object buildGeneralizedFiberSection(Arguments& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();
    std::optional<Plan> plan = open_section(ComponentTag, thisSectionData);
    if (!plan) return py::int_(-1);

    py::object inputs = thisSectionData["FiberInputData"];
    for (py::handle entry : pyops::read_view(inputs, "items")) {
        py::object label = entry[py::int_(0)], input = entry[py::int_(1)];
        py::object fiberType = input["FiberType"];
        py::list args;
        const char* word = "patch";
        if (is(fiberType, "fiber")) {
            py::object coords = input["CoordData"];
            py::object area = input["Area"], mat = input["MaterialTag"];
            args.append(coords[py::int_(0)]);
            args.append(coords[py::int_(1)]);
            args.append(area);
            args.append(mat);
            word = "fiber";
        } else {
            const bool layer = is(fiberType, "layer");
            py::object type = input[layer ? "LayerType" : "PatchType"];
            py::object mat = input["MaterialTag"];
            py::object counts = input[layer ? "LayerData" : "SubDivData"];
            py::object coords = input["CoordData"];
            args.append(type);
            args.append(mat);
            for (py::handle v : pyops::read_items(counts)) args.append(v);
            for (py::handle v : pyops::read_items(coords)) args.append(v);
            if (layer) word = "layer";
        }
        args = convert::opensees_values(args);
        py::list rec;
        rec.append(fiberType);
        for (py::handle v : args) rec.append(v);
        plan->add(label, word, rec, args);
    }
    thisSectionData["FiberSectionCommandData"] = plan->issue_all();
    return thisSectionData;
}

}  // namespace rv::sections
