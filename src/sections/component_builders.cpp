// buildFiberSection, getFiberSectionCommandData and buildGeneralizedFiberSection: a caller's
// component map made into a Fiber section of the live domain and, record by record, into its
// command map. Each component's command goes out before its record is written.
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

namespace rv::sections {

namespace {

constexpr std::array<const char*, 3> kComponentKinds{"fiber", "layer", "patch"};  // the order they are built in

bool is(py::handle item, const char* word) { return pyops::eq(item, py::str(word)); }

// Opens the section with its torsion and returns the command map holding its record, or nothing
// (after one printed line) when the component map gives no torsion.
std::optional<py::dict> open_section(const Ops& ops, py::handle tag, py::handle data) {
    py::dict commands;
    py::list sectionCall;
    for (const char* word : {"section", "Fiber"}) sectionCall.append(py::str(word));
    sectionCall.append(convert::opensees_value(tag));
    if (pyops::contains(data, "-torsion")) {
        sectionCall.append(py::str("-torsion"));
        sectionCall.append(convert::opensees_value(data["torsion"]));
    } else {
        py::object GJ;
        if (pyops::contains(data, "GJ")) {
            GJ = data["GJ"];
        } else if (pyops::contains(data, "G") && pyops::contains(data, "J")) {
            GJ = data["G"] * data["J"];
        } else {
            pyprint(py::str("G and J need to be defined in sectionTag ") + py::str(tag));
            return std::nullopt;
        }
        sectionCall.append(py::str("-GJ"));
        sectionCall.append(convert::opensees_value(GJ));
    }
    ops.apply("section", slice(sectionCall, 1, PY_SSIZE_T_MAX));
    commands["sectionCall"] = sectionCall;
    return commands;
}

// The components given as ready argument lists: all fibers, then all layers, then all patches.
std::optional<py::dict> build_from_argument_lists(Call& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();
    Ops ops = Ops::load();
    std::optional<py::dict> commands = open_section(ops, ComponentTag, thisSectionData);
    if (!commands) return std::nullopt;
    for (const char* kind : kComponentKinds) {
        py::str key(std::string(kind) + "Data");
        if (!pyops::contains(thisSectionData, key)) continue;
        py::object components = thisSectionData[key];
        if (pyops::eq(components, py::dict())) continue;
        py::str prefix(std::string(kind) + "_");
        for (py::handle entry : components.attr("items")()) {
            py::object label = entry[py::int_(0)];
            // The record holds the arguments as they went out.
            py::list args = convert::opensees_values(entry[py::int_(1)]);
            issue(ops, kind, args);
            py::list rec = record(kind, args);
            (*commands)[prefix + label] = rec;
        }
    }
    return commands;
}

}  // namespace

py::object buildFiberSection(Call& c) {
    std::optional<py::dict> commands = build_from_argument_lists(c);
    if (!commands) return py::int_(-1);
    auto [ComponentTag, thisSectionData] = c.args<2>();
    thisSectionData["FiberSectionCommandData"] = *commands;
    return thisSectionData;
}

py::object getFiberSectionCommandData(Call& c) {
    std::optional<py::dict> commands = build_from_argument_lists(c);
    if (!commands) return py::int_(-1);
    return *commands;
}

py::object buildGeneralizedFiberSection(Call& c) {
    auto [ComponentTag, thisSectionData] = c.args<2>();
    Ops ops = Ops::load();
    std::optional<py::dict> commands = open_section(ops, ComponentTag, thisSectionData);
    if (!commands) return py::int_(-1);

    py::object inputs = thisSectionData["FiberInputData"];
    for (py::handle entry : inputs.attr("items")()) {
        py::object label = entry[py::int_(0)], input = entry[py::int_(1)];
        py::object fiberType = input["FiberType"];
        py::list args;
        if (is(fiberType, "fiber")) {
            py::object coords = input["CoordData"];
            py::object area = input["Area"], mat = input["MaterialTag"];
            args.append(coords[py::int_(0)]);
            args.append(coords[py::int_(1)]);
            args.append(area);
            args.append(mat);
            args = convert::opensees_values(args);
            issue(ops, "fiber", args);
        } else {
            const bool layer = is(fiberType, "layer");
            py::object type = input[layer ? "LayerType" : "PatchType"];
            py::object mat = input["MaterialTag"];
            py::object counts = input[layer ? "LayerData" : "SubDivData"];
            py::object coords = input["CoordData"];
            args.append(type);
            args.append(mat);
            for (py::handle v : counts) args.append(v);
            for (py::handle v : coords) args.append(v);
            args = convert::opensees_values(args);
            issue(ops, layer ? "layer" : "patch", args);
        }
        py::list rec;
        rec.append(fiberType);
        for (py::handle v : args) rec.append(v);
        (*commands)[label] = rec;
    }
    thisSectionData["FiberSectionCommandData"] = *commands;
    return thisSectionData;
}

}  // namespace rv::sections
