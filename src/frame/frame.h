// Function bodies of the frame subsystem, as the function table names them.
#pragma once

#include "common/call.h"

namespace rv::frame {

// model_data.cpp
py::object buildModelData(Call& c);

// static_analysis.cpp
py::object RunStaticElasticFrameAnalysisInOpenSeesPy(Call& c);

// results.cpp
py::object getAnalysisResults(Call& c);

// draw_this.cpp
py::object DrawThis(Call& c);

// save_plot_figures.cpp
py::object SavePlotFigures(Call& c);

// tables.cpp
py::object initializeOutputSwitches(Call& c);
py::object InitializeAll(Call& c);
py::object DisplayModelDataTables(Call& c);
py::object DisplayOutputTables(Call& c);

}  // namespace rv::frame
