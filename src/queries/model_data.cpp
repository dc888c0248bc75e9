// Node and element data of the live model as plain records: tags, coordinates, element nodes,
// integration sections and local axes, and one flat record per element for a table's rows.
#include "queries/queries.h"

#include "common/deps/ops.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"

#include <array>
#include <string>

namespace rv::queries {

namespace {

// Labels of an element's nodes and of a node's coordinates in the flat layout. Past the lists a
// position is labelled by its 1-based number ("NodeTag5", "NodeTag5X", "NodeTagI4"), so 8-, 20-
// and 27-node elements get a record too.
constexpr std::array<const char*, 4> nodeLabels{"I", "J", "K", "L"};
constexpr std::array<const char*, 3> coordLabels{"X", "Y", "Z"};

template <std::size_t N>
std::string label(const std::array<const char*, N>& labels, std::size_t i) {
    return i < N ? std::string(labels[i]) : std::to_string(i + 1);
}

}  // namespace

py::object getModelNodeData(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::object AllNodeData = pyops::new_record(2);
    py::object tags = ops.getNodeTags();
    AllNodeData["NodeTags"] = tags;
    py::dict coords;
    AllNodeData["NodeCoords"] = coords;
    const GcPause pause;
    for (py::handle tag : pyops::read_items(tags)) coords[tag] = ops.nodeCoord(tag);
    return AllNodeData;
}

py::object getModelElementData(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::object AllElementData = pyops::new_record(5);
    py::object tags = ops.getEleTags();
    py::dict nodeTags, locations, weights, localAxes;
    AllElementData["EleTags"] = tags;
    AllElementData["NodeTags"] = nodeTags;
    AllElementData["SectionLocation"] = locations;
    AllElementData["SectionWeight"] = weights;
    AllElementData["LocalAxes"] = localAxes;

    const std::array<py::str, 3> axes{py::str("xaxis"), py::str("yaxis"), py::str("zaxis")};
    const GcPause pause;
    for (py::handle tag : pyops::read_items(tags)) {
        nodeTags[tag] = ops.eleNodes(tag);
        locations[tag] = ops.sectionLocation(tag);
        weights[tag] = ops.sectionWeight(tag);
        py::object thisAxes = pyops::new_record(3);
        localAxes[tag] = thisAxes;
        for (const py::str& axis : axes) thisAxes[axis] = ops.eleResponse(tag, axis);
    }
    return AllElementData;
}

py::object getModelElementData_df(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    const GcPause pause;

    py::object nodeList = ops.getNodeTags();
    py::dict AllNodeCoordDict;
    for (py::handle tag : pyops::read_items(nodeList)) AllNodeCoordDict[tag] = ops.nodeCoord(tag);

    py::object elementList = ops.getEleTags();
    py::dict AllElementData;
    for (py::handle tag : pyops::read_items(elementList)) {
        py::dict record;
        AllElementData[tag] = record;
        record["EleTag"] = tag;
        py::object nodes = ops.eleNodes(tag);
        record["eleType"] = ops.eleType(tag);
        std::size_t i = 0;
        for (py::handle node : pyops::read_items(nodes)) {
            const std::string key = "NodeTag" + label(nodeLabels, i++);
            record[py::str(key)] = node;
            py::object coords = AllNodeCoordDict[node];
            std::size_t j = 0;
            for (py::handle coord : pyops::read_items(coords))
                record[py::str(key + label(coordLabels, j++))] = coord;
        }
    }
    return pyops::list_of(AllNodeCoordDict, AllElementData);
}

}  // namespace rv::queries
