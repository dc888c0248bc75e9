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

py::object getModelNodeData(Call& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::object AllNodeData = pyops::new_record(2);
    py::object tags = ops.getNodeTags();
    pyops::put(AllNodeData, py::str("NodeTags"), tags);
    py::object coords = pyops::new_dict();
    pyops::put(AllNodeData, py::str("NodeCoords"), coords);
    const GcPause pause;
    for (py::handle tag : tags) pyops::put(coords, tag, ops.nodeCoord(tag));
    return AllNodeData;
}

py::object getModelElementData(Call& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::object AllElementData = pyops::new_record(5);
    py::object tags = ops.getEleTags();
    py::object nodeTags = pyops::new_dict(), locations = pyops::new_dict(), weights = pyops::new_dict(),
               localAxes = pyops::new_dict();
    pyops::put(AllElementData, py::str("EleTags"), tags);
    pyops::put(AllElementData, py::str("NodeTags"), nodeTags);
    pyops::put(AllElementData, py::str("SectionLocation"), locations);
    pyops::put(AllElementData, py::str("SectionWeight"), weights);
    pyops::put(AllElementData, py::str("LocalAxes"), localAxes);

    const std::array<py::str, 3> axes{py::str("xaxis"), py::str("yaxis"), py::str("zaxis")};
    const GcPause pause;
    for (py::handle tag : tags) {
        pyops::put(nodeTags, tag, ops.eleNodes(tag));
        pyops::put(locations, tag, ops.sectionLocation(tag));
        pyops::put(weights, tag, ops.sectionWeight(tag));
        py::object thisAxes = pyops::new_record(3);
        pyops::put(localAxes, tag, thisAxes);
        for (const py::str& axis : axes) pyops::put(thisAxes, axis, ops.eleResponse(tag, axis));
    }
    return AllElementData;
}

py::object getModelElementData_df(Call& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    const GcPause pause;

    py::object nodeList = ops.getNodeTags();
    py::object AllNodeCoordDict = pyops::new_dict();
    for (py::handle tag : nodeList) pyops::put(AllNodeCoordDict, tag, ops.nodeCoord(tag));

    py::object elementList = ops.getEleTags();
    py::object AllElementData = pyops::new_dict();
    for (py::handle tag : elementList) {
        py::object record = pyops::new_dict();
        pyops::put(AllElementData, tag, record);
        pyops::put(record, py::str("EleTag"), tag);
        py::object nodes = ops.eleNodes(tag);
        pyops::put(record, py::str("eleType"), ops.eleType(tag));
        std::size_t i = 0;
        for (py::handle node : nodes) {
            const std::string key = "NodeTag" + label(nodeLabels, i++);
            pyops::put(record, py::str(key), node);
            py::object coords = AllNodeCoordDict[node];
            std::size_t j = 0;
            for (py::handle coord : coords) pyops::put(record, py::str(key + label(coordLabels, j++)), coord);
        }
    }
    return pyops::list_of(AllNodeCoordDict, AllElementData);
}

}  // namespace rv::queries
