// getAllElementResponse_AllSectionDefo: the deformation, weight and location of every integration
// section of every two-node element.
#include "queries/queries.h"

#include "common/deps/ops.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"

namespace rv::queries {

namespace {

// Sections asked per element; no query goes past it.
constexpr long kMaxSections = 11;

}  // namespace

py::object getAllElementResponse_AllSectionDefo(Arguments& c) {
    auto [OpenSeesPyPath] = c.args<1>();
    Ops ops = Ops::load(OpenSeesPyPath);
    py::dict AllElementOut;
    py::object tags = ops.getEleTags();
    const py::str section("section"), deformation("deformation"), weight("weight"),
        location("location");
    const GcPause pause;
    for (py::handle tag : pyops::read_items(tags)) {
        if (py::len(ops.eleNodes(tag)) != 2) continue;
        py::dict points;
        AllElementOut[tag] = points;
        for (long n = 1; n <= kMaxSections; ++n) {
            const py::int_ number(n);
            // An empty answer (or None) means the element has no section n: its points end here.
            py::object defo = ops.eleResponse(tag, section, number, deformation);
            if (defo.is_none() || py::len(defo) == 0) break;
            py::object point = pyops::new_record(3);
            points[number] = point;
            point[deformation] = defo;
            point[weight] = ops.sectionWeight(tag, number);
            point[location] = ops.sectionLocation(tag, number);
        }
    }
    return AllElementOut;
}

}  // namespace rv::queries
