// Function bodies of the frame subsystem, as the function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::frame {

// model_data.cpp
Body buildModelData;

// static_analysis.cpp
Body RunStaticElasticFrameAnalysisInOpenSeesPy;

// results.cpp
Body getAnalysisResults;

// draw_this.cpp
Body DrawThis;

// save_plot_figures.cpp
Body SavePlotFigures;

// tables.cpp
Body initializeOutputSwitches, InitializeAll, DisplayModelDataTables, DisplayOutputTables;

}  // namespace rv::frame
