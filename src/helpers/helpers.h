// Function bodies of the shared helpers (units, rounding, dictionaries, drawing helpers), as the
// function table names them.
#pragma once

#include "common/call.h"

namespace rv::helpers {

// units.cpp
py::object setMyUnits(Call& c);

// dict_helpers.cpp
py::object round_to_N(Call& c);
py::object reverseDictionaryLookup(Call& c);
py::object getLocalsDictNumbers(Call& c);
py::object getLocalsDict(Call& c);

// drawing_option_table.cpp
py::object getKWargsDefaultsModelView(Call& c);
// The names of the shared options and createFigBucket's own, for the set every drawing checks against.
void add_drawing_option_names(std::vector<std::string>& names);
py::object setKWarg(Call& c);
py::object createFigBucket(Call& c);

// axes_styling.cpp
py::object set_aspect_equal_3d(Call& c);
py::object removePlotBorder(Call& c);
py::object removeAxisLabels(Call& c);
py::object clearPlotExtras(Call& c);
py::object setDarkBackground(Call& c);
py::object reverseXaxis(Call& c);
py::object reverseYaxis(Call& c);

// vectors3d.cpp
py::object transformAxes3D(Call& c);
py::object transformAxes3DTitles(Call& c);
py::object rotateVector3D(Call& c);

// quick_plots.cpp
py::object plotYoneList(Call& c);
py::object plotXYoneList(Call& c);
py::object plotXY(Call& c);

// figures.cpp
py::object makeFigAx(Call& c);
py::object makeFigAxSized(Call& c);
py::object formatAx(Call& c);
py::object formatAx3D(Call& c);

// expressions.cpp
py::object evalFx(Call& c);
py::object plotFx(Call& c);

// colours.cpp
py::object getColorList(Call& c);
py::object getColorListGrays(Call& c);
py::object getColorListBlueGrays(Call& c);
py::object getAllColorList(Call& c);
py::object getAllColorList_Light(Call& c);
py::object demoAllColors_Spyder(Call& c);
py::object demoAllColors(Call& c);

// buttons.cpp
py::object makeCommandButton(Call& c);
py::object makeCommandButtonWithLabel(Call& c);

}  // namespace rv::helpers
