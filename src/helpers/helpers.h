// Function bodies of the shared helpers (units, rounding, dictionaries, drawing helpers), as the
// function table names them.
#pragma once

#include "common/py/arguments.h"

namespace rv::helpers {

// units.cpp
Body setMyUnits;

// dict_helpers.cpp
Body round_to_N, reverseDictionaryLookup, getLocalsDictNumbers, getLocalsDict;

// drawing_option_table.cpp
Body getKWargsDefaultsModelView, setKWarg;

// axes_styling.cpp
Body set_aspect_equal_3d, removePlotBorder, removeAxisLabels, clearPlotExtras, setDarkBackground,
    reverseXaxis, reverseYaxis;

// vectors3d.cpp
Body transformAxes3D, transformAxes3DTitles, rotateVector3D;

// quick_plots.cpp
Body plotYoneList, plotXYoneList, plotXY;

// figures.cpp
Body makeFigAx, makeFigAxSized, createFigBucket, formatAx, formatAx3D;

// expressions.cpp
Body evalFx, plotFx;

// colours.cpp
Body getColorList, getColorListGrays, getColorListBlueGrays, getAllColorList, getAllColorList_Light,
    demoAllColors_Spyder, demoAllColors;

// buttons.cpp
Body makeCommandButton, makeCommandButtonWithLabel;

}  // namespace rv::helpers
