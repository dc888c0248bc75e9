// Output switches and the notebook displays of the frame tool's tables.
#include "common/deps/display.h"
#include "common/py/interp.h"
#include "frame/frame.h"

namespace rv::frame {

py::object initializeOutputSwitches(Arguments&) {
    py::dict switches;
    set_global("OutputSwitch", switches);
    for (const char* key :
         {"Model", "NodeTags", "ElementTags", "Loads", "DeformedShape", "BendingMomentdiagram",
          "ShearForceDiagram", "AxialForceDiagram", "NodalDisplacementMaxTable",
          "NodalDisplacementsTable", "ElementForceMaxTable", "ElementForcesTable",
          "NodeMetadataTable", "SectionMetadataTable", "ElementMetadataTable",
          "OpenSeesInputCommandsPy", "OpenSeesInputCommandsTcl"})
        switches[key] = true;
    return switches;
}

py::object InitializeAll(Arguments&) {
    sibling("initializeOutputSwitches")();
    return py::none();
}

py::object DisplayModelDataTables(Arguments&) {
    py::object display = callers_code(display_function());
    // Each table is looked up just before it is shown, as the earlier displays may take a while.
    display(py::str("-- Node Data --"));
    display(global("NodeDataTable"));
    display(py::str("-- Section Data --"));
    display(global("SectionDataTable"));
    display(py::str("-- Element Data --"));
    display(global("ElementDataTable"));
    return py::none();
}

py::object DisplayOutputTables(Arguments& c) {
    auto [results] = c.args<1>();
    py::object display = callers_code(display_function());
    // All four are taken first: a record missing one shows nothing.
    py::object displacementLimits = results["NodalDisplacementLimitsTable"];
    py::object forceLimits = results["ElementForceLimitsTable"];
    py::object displacements = results["NodalDisplacementTable"];
    py::object forces = results["ElementForcesTable"];

    display(py::str(" --  Nodal Displacement/Rotation Min/Max --"));
    display(displacementLimits);
    display(py::str(" --  Element Force Min/Max --"));
    display(forceLimits);
    display(py::str(" --  Nodal Displacement/Rotation Values --"));
    display(displacements);
    display(py::str(" --  Element Force Values --"));
    display(forces);
    return py::none();
}

}  // namespace rv::frame
