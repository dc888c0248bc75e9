// The function table: name, parameters, defaults, *args/**kwargs names and body of every
// module function, in module order. The exec step creates the functions from these rows.
#include "module/function_table.h"

#include "analysis/analysis.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "queries/queries.h"
#include "response/response.h"
#include "sections/sections.h"
#include "shapes/shapes.h"
#include "views/views.h"

namespace rv {

namespace {

Default S(const char* t) { return {Default::Str, t}; }
Default I(long long i) { return {Default::Int, nullptr, i}; }
Default F(double f) { return {Default::Float, nullptr, 0, f}; }
Default B(bool b) { return {b ? Default::True : Default::False}; }
Default SharedDict() { return {Default::SharedDict}; }
Default SharedXYList() { return {Default::SharedXYList}; }

}  // namespace

const std::vector<FunctionRow>& function_table() {
    // Built once and never destroyed: the function objects point into it for the life of the
    // process. One row per function, in module order, one field a line, each under its subsystem
    // and one-line summary, which gen_stubs.py reads too (the summary is its docstring in the stub,
    // and a drawing's .options or .options_of give its keyword-only options there):
    // clang-format off
    static const auto* table = new std::vector<FunctionRow>{
    // views: points of a small spiral (zero-length element symbol)
    {.name = "getSpiralPoints",
     .body = views::getSpiralPoints},
    // helpers: rounds to N significant digits
    {.name = "round_to_N",
     .params = {"a_number", "significant_digits"},
     .body = helpers::round_to_N},
    // helpers: unit names in the module namespace
    {.name = "setMyUnits",
     .params = {"LengthUnitLabel", "ForceUnitLabel", "TimeUnitLabel", "printOut"},
     .defaults = {S("inch"), S("kip"), S("sec"), I(0)},
     .body = helpers::setMyUnits},
    // helpers: quick plot of one list
    {.name = "plotYoneList",
     .params = {"Ycoord", "title", "Ylabel", "returnValues"},
     .defaults = {S(""), S("Y"), B(false)},
     .body = helpers::plotYoneList},
    // helpers: quick plot of one x-y pair
    {.name = "plotXYoneList",
     .params = {"Xcoord", "Ycoord", "title", "Xlabel", "Ylabel", "returnValues"},
     .defaults = {S(""), S("X"), S("Y"), B(false)},
     .body = helpers::plotXYoneList},
    // helpers: quick plot of several x-y pairs
    {.name = "plotXY",
     .params = {"XcoordList", "YcoordList", "title", "Xlabel", "Ylabel", "returnValues"},
     .defaults = {S(""), S("X"), S("Y"), B(false)},
     .body = helpers::plotXY},
    // views: one mode shape through DrawModel
    {.name = "DrawModeShape",
     .params = {"thisMode"},
     .varkw = "kwargs",
     .body = views::DrawModeShape,
     .options_of = "DrawModel"},
    // views: mode shapes 1 to Nmodes
    {.name = "DrawModeShapes",
     .params = {"Nmodes"},
     .varkw = "kwargs",
     .body = views::DrawModeShapes,
     .options_of = "DrawModel"},
    // views: DrawModel with positional options
    {.name = "drawModel",
     .params = {"Dim", "Title", "thisMode", "ModeAmp", "AnnotateSwitch"},
     .defaults = {S("none"), S("RirevaziroVaModel"), I(0), I(100), S("All")},
     .body = views::drawModel,
     .options_of = "DrawModel"},
    // views: model view
    {.name = "DrawModel",
     .varkw = "kwargs",
     .body = views::DrawModel,
     .options = {.list = "RV_MODEL_VIEW_OPTIONS", .defaults = "views/model_view.cpp:kDefaults"}},
    // helpers: equal scale on 3-D axes
    {.name = "set_aspect_equal_3d",
     .params = {"ax"},
     .body = helpers::set_aspect_equal_3d},
    // views: quick 3-D wire frame
    {.name = "drawQuick3DModelFrame",
     .params = {"thisLabel"},
     .defaults = {S("3DModel")},
     .body = views::drawQuick3DModelFrame},
    // views: quick 2-D wire frame
    {.name = "drawQuick2DModelFrame",
     .params = {"thisLabel"},
     .defaults = {S("Model")},
     .body = views::drawQuick2DModelFrame},
    // views: quick 3-D deformed shape
    {.name = "drawDeformedShape3D",
     .params = {"ampFactor", "modelLabel"},
     .defaults = {I(1), S("Deformed Shape")},
     .body = views::drawDeformedShape3D},
    // helpers: one drawing option, the caller's or the default
    {.name = "setKWarg",
     .params = {"name", "KWargsList", "defaults"},
     .body = helpers::setKWarg},
    // helpers: new dictionary of drawing-option defaults
    {.name = "getKWargsDefaultsModelView",
     .body = helpers::getKWargsDefaultsModelView},
    // helpers: named figure with one axes or a grid of axes
    {.name = "createFigBucket",
     .varkw = "kwargs",
     .body = helpers::createFigBucket,
     .options = {.list = "RV_FIGURE_BUCKET_OPTIONS"}},
    // views: same as drawDeformedShape
    {.name = "DrawDeformedShape",
     .params = {"ampFactor"},
     .defaults = {I(1)},
     .varkw = "kwargs",
     .body = views::DrawDeformedShape,
     .options_of = "drawDeformedShape"},
    // views: deformed-shape view
    {.name = "drawDeformedShape",
     .params = {"ampFactor"},
     .defaults = {I(1)},
     .varkw = "kwargs",
     .body = views::drawDeformedShape,
     .options = {.list = "RV_DEFORMED_SHAPE_OPTIONS"}},
    // queries: local end forces of every element
    {.name = "getElementForces",
     .body = queries::getElementForces},
    // response: element response view of MUy
    {.name = "DrawMUy",
     .varkw = "kwargs",
     .body = response::DrawMUy,
     .options_of = "DrawElementResponse"},
    // response: element response view of rotations
    {.name = "DrawRotations",
     .varkw = "kwargs",
     .body = response::DrawRotations,
     .options_of = "DrawElementResponse"},
    // response: element response view of plastic rotations
    {.name = "DrawPlasticRotations",
     .varkw = "kwargs",
     .body = response::DrawPlasticRotations,
     .options_of = "DrawElementResponse"},
    // response: element response view of curvatures
    {.name = "DrawCurvatures",
     .varkw = "kwargs",
     .body = response::DrawCurvatures,
     .options_of = "DrawElementResponse"},
    // response: same as DrawRotations
    {.name = "drawRotations",
     .varkw = "kwargs",
     .body = response::drawRotations,
     .options_of = "DrawElementResponse"},
    // response: same as DrawPlasticRotations
    {.name = "drawPlasticRotations",
     .varkw = "kwargs",
     .body = response::drawPlasticRotations,
     .options_of = "DrawElementResponse"},
    // response: same as DrawCurvatures
    {.name = "drawCurvatures",
     .varkw = "kwargs",
     .body = response::drawCurvatures,
     .options_of = "DrawElementResponse"},
    // response: section response map over the model
    {.name = "DrawElementResponse",
     .varkw = "kwargs",
     .body = response::DrawElementResponse,
     .options = {.list = "RV_ELEMENT_RESPONSE_OPTIONS",
                 .defaults = "response/element_response.cpp:kDefaults"}},
    // helpers: hides spines, tick labels and tick lines
    {.name = "clearPlotExtras",
     .params = {"thisAx"},
     .body = helpers::clearPlotExtras},
    // helpers: dark plotting style
    {.name = "setDarkBackground",
     .body = helpers::setDarkBackground},
    // helpers: hides the four spines
    {.name = "removePlotBorder",
     .params = {"thisAx"},
     .body = helpers::removePlotBorder},
    // response: bending-moment diagram
    {.name = "drawBMD",
     .varkw = "kwargs",
     .body = response::drawBMD,
     .options = {.list = "RV_DIAGRAM_OPTIONS", .without = {"RV_STORY_LINE_OPTIONS"}}},
    // response: axial-force diagram
    {.name = "drawAFD",
     .varkw = "kwargs",
     .body = response::drawAFD,
     .options = {.list = "RV_DIAGRAM_OPTIONS",
                 .without = {"RV_BENDING_MOMENT_OPTIONS", "RV_STORY_LINE_OPTIONS"}}},
    // response: shear-force diagram
    {.name = "drawSFD",
     .varkw = "kwargs",
     .body = response::drawSFD,
     .options = {.list = "RV_DIAGRAM_OPTIONS",
                 .without = {"RV_BENDING_MOMENT_OPTIONS", "RV_STORY_LINE_OPTIONS"}}},
    // response: story-drift profile
    {.name = "DrawStoryDrift",
     .params = {"FloorProfileData"},
     .varkw = "kwargs",
     .body = response::DrawStoryDrift,
     .options = {.list = "RV_DIAGRAM_OPTIONS",
                 .without = {"RV_BENDING_MOMENT_OPTIONS"},
                 .defaults = "response/story_drift.cpp:kStoryDriftDefaults"}},
    // views: element sketch with node tags
    {.name = "displayOSmodel",
     .params = {"axModel"},
     .body = views::displayOSmodel},
    // views: element sketch with node tags, drawn as lines
    {.name = "displayOSmodelWithHinges",
     .params = {"axModel"},
     .body = views::displayOSmodelWithHinges},
    // frame: resets `OutputSwitch`
    {.name = "initializeOutputSwitches",
     .body = frame::initializeOutputSwitches},
    // frame: completes a frame description
    {.name = "buildModelData",
     .params = {"ModelData"},
     .body = frame::buildModelData},
    // frame: static elastic frame analysis
    {.name = "RunStaticElasticFrameAnalysisInOpenSeesPy",
     .params = {"ModelData"},
     .body = frame::RunStaticElasticFrameAnalysisInOpenSeesPy},
    // frame: results of the live frame
    {.name = "getAnalysisResults",
     .body = frame::getAnalysisResults},
    // frame: nine views as PNG files
    {.name = "SavePlotFigures",
     .params = {"DrawData"},
     .body = frame::SavePlotFigures},
    // frame: resets the output switches
    {.name = "InitializeAll",
     .body = frame::InitializeAll},
    // frame: drawing board of the frame tool
    {.name = "DrawThis",
     .params = {"inDrawObjectList", "ModelData", "DrawData", "AnalysisResultsData",
                "UserScaleFactor"},
     .defaults = {SharedDict(), I(1)},
     .body = frame::DrawThis},
    // frame: node, section and element tables
    {.name = "DisplayModelDataTables",
     .body = frame::DisplayModelDataTables},
    // frame: result tables
    {.name = "DisplayOutputTables",
     .params = {"AnalysisResultsData"},
     .body = frame::DisplayOutputTables},
    // shapes: rolled-shape property table
    {.name = "getWsectionData",
     .params = {"inSectionLabel", "inProp"},
     .defaults = {S("none"), S("none")},
     .body = shapes::getWsectionData},
    // shapes: hollow-section property table
    {.name = "getHSSsectionData",
     .params = {"inSectionLabel", "inProp"},
     .defaults = {S("none"), S("none")},
     .body = shapes::getHSSsectionData},
    // sections: moment-curvature run
    {.name = "runMomentCurvature",
     .params = {"secTag", "axialLoad", "CurvatureSeries", "numIncr", "DimIn", "ampFactor",
                "stopLimitState", "echoRun", "OpenSeesPyPath", "RemoveModelSwitch",
                "defoDCRrecorderSwitch"},
     .defaults = {I(100), S("2D"), F(1.0), S(""), B(false), S(""), B(true), B(false)},
     .body = sections::runMomentCurvature},
    // sections: fiber-section drawing
    {.name = "drawFiberSection",
     .params = {"FiberSectionCommandData", "SectionLabel"},
     .defaults = {S("Fiber Section")},
     .varkw = "kwargs",
     .body = sections::drawFiberSection,
     .options = {.list = "RV_FIBER_SECTION_OPTIONS",
                 .defaults = "sections/section_drawing.cpp:kDefaults"}},
    // sections: draws one fiber
    {.name = "drawOneFiber",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawOneFiber},
    // sections: draws a straight layer
    {.name = "drawStraightLayer",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawStraightLayer},
    // sections: draws a circular layer
    {.name = "drawCircLayer",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawCircLayer},
    // sections: draws a quadrilateral patch record
    {.name = "drawQuadPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawQuadPatch},
    // sections: draws a rectangular patch record
    {.name = "drawRectPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawRectPatch},
    // sections: fills a quadrilateral patch
    {.name = "drawQuadrilateralPatch",
     .params = {"axModel", "patchColor", "patchData"},
     .body = sections::drawQuadrilateralPatch},
    // sections: fills a circular patch
    {.name = "drawCircularPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawCircularPatch},
    // sections: deformation history from peaks
    {.name = "defineStrainHistory",
     .params = {"peaksArray", "nCycles", "nSteps", "scaleFactor", "CycleType"},
     .defaults = {I(100), I(1), S("Full")},
     .body = sections::defineStrainHistory},
    // sections: material stress-strain run
    {.name = "getMaterialStressStrain",
     .params = {"Dim", "matTag", "inStrainSeries", "ampFactor", "numIncr", "OpenSeesPyPath"},
     .defaults = {I(1), I(100), S("")},
     .body = sections::getMaterialStressStrain},
    // sections: fiber-section commands of a rolled shape
    {.name = "getFiberCommands_Wsection",
     .params = {"secID", "matID", "sectionLabel", "Gmodulus", "inchFactor", "nfdw", "nftw", "nfbf",
                "nftf"},
     .defaults = {F(1000000000.0), I(1), I(8), I(2), I(16), I(2)},
     .body = sections::getFiberCommands_Wsection},
    // sections: rolled-shape fiber section
    {.name = "buildStandardWsectionFiber",
     .params = {"secID", "matID", "sectionLabel", "inchFactor", "nfdw", "nftw", "nfbf", "nftf",
                "GJ"},
     .defaults = {I(1), I(8), I(2), I(16), I(2), F(1000000000.0)},
     .body = sections::buildStandardWsectionFiber},
    // sections: I-shaped fiber section from dimensions
    {.name = "buildWsectionFiber",
     .params = {"secID", "matID", "d", "bf", "tf", "tw", "nfdw", "nftw", "nfbf", "nftf", "GJ"},
     .defaults = {I(4), I(16), I(8), I(16), F(1000000000.0)},
     .body = sections::buildWsectionFiber},
    // sections: fiber section from a component map
    {.name = "buildGeneralizedFiberSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildGeneralizedFiberSection},
    // sections: fiber section from ready argument lists
    {.name = "buildFiberSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildFiberSection},
    // sections: commands of a rectangular core with cover
    {.name = "getCommandDataRectPatchCoreWithCover",
     .params = {"coreID", "coverID", "BSec", "HSec", "coverTop", "coverBot", "coverL", "coverR",
                "nfCoreZ", "nfCoreY", "nfCoverLong", "nfCoverShort"},
     .defaults = {I(2)},
     .body = sections::getCommandDataRectPatchCoreWithCover},
    // sections: fiber section, returns its command map
    {.name = "getFiberSectionCommandData",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::getFiberSectionCommandData},
    // sections: section from a component map
    {.name = "buildSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildSection},
    // sections: prints an example script
    {.name = "printMomentCurvatureExample",
     .body = sections::printMomentCurvatureExample},
    // helpers: samples and plots an expression
    {.name = "plotFx",
     .params = {"functionString", "xmin", "xmax", "npoints"},
     .defaults = {I(100)},
     .body = helpers::plotFx},
    // helpers: evaluates or samples an expression
    {.name = "evalFx",
     .params = {"functionString", "xmin", "xmax", "npoints"},
     .defaults = {S("none"), I(100)},
     .body = helpers::evalFx},
    // sections: parameter list of a material record
    {.name = "getMaterialInputArray",
     .params = {"thisMaterialData"},
     .body = sections::getMaterialInputArray},
    // helpers: hides tick labels and tick lines
    {.name = "removeAxisLabels",
     .params = {"thisAx", "axisList"},
     .defaults = {SharedXYList()},
     .body = helpers::removeAxisLabels},
    // helpers: formats 2-D axes
    {.name = "formatAx",
     .params = {"axModel", "Title", "xLabel", "yLabel", "titleFontSize", "otherFontSize",
                "legendLocation", "backgroundColor", "legendFontSize", "ncol"},
     .defaults = {I(12), I(12), S("best"), S(""), I(0), I(1)},
     .body = helpers::formatAx},
    // helpers: formats 3-D axes
    {.name = "formatAx3D",
     .params = {"axModel", "Title", "xLabel", "yLabel", "zLabel", "titleFontSize", "otherFontSize",
                "legendLocation", "backgroundColor", "legendFontSize"},
     .defaults = {I(12), I(12), S("best"), S(""), I(0)},
     .body = helpers::formatAx3D},
    // helpers: named figure with one axes
    {.name = "makeFigAx",
     .params = {"FigName", "width", "height"},
     .defaults = {S("none"), S("none")},
     .body = helpers::makeFigAx},
    // helpers: sized named figure with one axes
    {.name = "makeFigAxSized",
     .params = {"FigName", "width", "height", "dpi"},
     .defaults = {I(4), I(4), I(200)},
     .body = helpers::makeFigAxSized},
    // sections: Aggregator section arguments
    {.name = "getInputArray_AggregatorSection",
     .params = {"MaterialTagMap"},
     .body = sections::getInputArray_AggregatorSection},
    // helpers: colour list
    {.name = "getColorList",
     .body = helpers::getColorList},
    // helpers: grey colour list
    {.name = "getColorListGrays",
     .body = helpers::getColorListGrays},
    // helpers: blue-grey colour list
    {.name = "getColorListBlueGrays",
     .body = helpers::getColorListBlueGrays},
    // helpers: reverses the x axis
    {.name = "reverseXaxis",
     .params = {"axModel"},
     .body = helpers::reverseXaxis},
    // helpers: reverses the y axis
    {.name = "reverseYaxis",
     .params = {"axModel"},
     .body = helpers::reverseYaxis},
    // helpers: rotates a 3-component vector
    {.name = "rotateVector3D",
     .params = {"xyzVector", "thetaX", "thetaY", "thetaZ", "units"},
     .defaults = {S("deg")},
     .body = helpers::rotateVector3D},
    // helpers: model to plot coordinates, chosen axis vertical
    {.name = "transformAxes3D",
     .params = {"xyzVector", "newZaxis"},
     .body = helpers::transformAxes3D},
    // helpers: the same mapping for axis titles
    {.name = "transformAxes3DTitles",
     .params = {"xyzVector", "newZaxis"},
     .body = helpers::transformAxes3DTitles},
    // queries: LowOrder integration weights
    {.name = "getIntegrationWeights_LowOrderBeamIntegration",
     .params = {"pts", "wts"},
     .body = queries::getIntegrationWeights_LowOrderBeamIntegration},
    // queries: Gauss-Lobatto weights
    {.name = "getIntegrationGaussLobattoQuadratureWts",
     .params = {"Npts"},
     .body = queries::getIntegrationGaussLobattoQuadratureWts},
    // queries: Gauss-Lobatto locations
    {.name = "getIntegrationGaussLobattoQuadratureLocs",
     .params = {"Npts"},
     .body = queries::getIntegrationGaussLobattoQuadratureLocs},
    // queries: HingeRadau locations
    {.name = "getSectionLocationsHingeRadauBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getSectionLocationsHingeRadauBeamIntegration},
    // queries: HingeRadau weights
    {.name = "getWeightsHingeRadauBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getWeightsHingeRadauBeamIntegration},
    // queries: HingeRadauTwo locations
    {.name = "getSectionLocationsHingeRadauTwoBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getSectionLocationsHingeRadauTwoBeamIntegration},
    // queries: all nodal displacements
    {.name = "getAllNodeDisp",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllNodeDisp},
    // queries: all element end forces
    {.name = "getAllElementForces",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllElementForces},
    // queries: largest element end forces
    {.name = "getAllElementForcesMax",
     .params = {"AllElementForces"},
     .body = queries::getAllElementForcesMax},
    // queries: HingeRadauTwo weights
    {.name = "getWeightsHingeRadauTwoBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getWeightsHingeRadauTwoBeamIntegration},
    // queries: eigen periods
    {.name = "getPeriods",
     .params = {"Neigen", "printSwitch", "OpenSeesPyPath"},
     .defaults = {B(true), S("")},
     .body = queries::getPeriods},
    // queries: eigen periods, solver option
    {.name = "GetPeriods",
     .params = {"Neigen", "printSwitch", "OpenSeesPyPath", "fullGenLapack"},
     .defaults = {B(true), S(""), B(false)},
     .body = queries::GetPeriods},
    // helpers: notebook button
    {.name = "makeCommandButton",
     .params = {"buttonTXT", "Command"},
     .body = helpers::makeCommandButton},
    // helpers: notebook button with a label
    {.name = "makeCommandButtonWithLabel",
     .params = {"buttonTXT", "Command"},
     .body = helpers::makeCommandButtonWithLabel},
    // helpers: keys that hold a value
    {.name = "reverseDictionaryLookup",
     .params = {"lookup_value", "a_dictionary"},
     .body = helpers::reverseDictionaryLookup},
    // queries: section deformations at integration points
    {.name = "getAllElementResponse_AllSectionDefo",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllElementResponse_AllSectionDefo},
    // sections: rectangular reinforced-concrete fiber section
    {.name = "BuildRCrectSection",
     .params = {"id", "HSec", "BSec", "coverH", "coverB", "coreID", "coverID", "steelID",
                "numBarsTop", "barAreaTop", "numBarsBot", "barAreaBot", "numBarsIntTot",
                "barAreaInt", "nfCoreY", "nfCoreZ", "nfCoverY", "nfCoverZ", "GJ"},
     .defaults = {F(1000000000.0)},
     .body = sections::BuildRCrectSection,
     .doc = "Issues a rectangular reinforced-concrete Fiber section: core, four covers and four "
            "straight layers of bars on the boundary of the core. The two interior layers run "
            "over the full core height, so their end bars lie on the corner bars of the top and "
            "bottom layers (with numBarsIntTot 4 all four interior bars do); "
            "int(numBarsIntTot/2) bars go in each, and a layer of no bars is not issued."},
    // analysis: reads a ground-motion record
    {.name = "ReadSMDFileToList",
     .params = {"inFilename", "SF"},
     .defaults = {I(1)},
     .body = analysis::ReadSMDFileToList,
     .doc = "Reads a strong-motion record file and returns (dt, values), each value scaled by SF."},
    // analysis: single-degree-of-freedom transient run
    {.name = "runOpenSees_SDOF_Transient",
     .params = {"Mass", "Omega", "DampingRatio", "DtAnalysis", "accH", "dtH", "ScaleFactor",
                "OpenSeesMaterialLabel", "OpenSeesMaterialInput", "TmaxAnalysisFactor",
                "timeSwitch", "eleForceSwitch", "dampOut"},
     .defaults = {F(1.0), B(false), B(false), B(false)},
     .body = analysis::runOpenSees_SDOF_Transient,
     .doc = "Response history of a single-degree-of-freedom oscillator to a ground-acceleration "
            "record."},
    // analysis: elastic single-degree-of-freedom run
    {.name = "runOpenSeesSDOF_elastic",
     .params = {"accValues", "dt", "thisT", "xDamp", "factor", "TmaxAnalysis", "recordSwitch",
                "EnvelopeRecorderSwitch"},
     .defaults = {F(1.0), F(0.05), I(1), I(-999), S(""), S("")},
     .body = analysis::runOpenSeesSDOF_elastic},
    // analysis: gravity analysis
    {.name = "runQuickGravityAnalysis",
     .params = {"nsteps", "OpenSeesPyPath"},
     .defaults = {I(10), S("")},
     .body = analysis::runQuickGravityAnalysis},
    // analysis: static push analysis
    {.name = "runQuickStaticAnalysis",
     .params = {"Kseries", "ampFactor", "numIncr", "IDctrlNode", "IDctrlDOF", "RecordSwitch",
                "OpenSeesPyPath"},
     .defaults = {B(false), S("")},
     .body = analysis::runQuickStaticAnalysis},
    // queries: node tags and coordinates
    {.name = "getModelNodeData",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelNodeData},
    // queries: element data
    {.name = "getModelElementData",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelElementData},
    // queries: element data laid out for a table
    {.name = "getModelElementData_df",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelElementData_df},
    // queries: recorder command
    {.name = "ops_recorder",
     .varargs = "args",
     .body = queries::ops_recorder},
    // sections: material tester run
    {.name = "testMaterial",
     .params = {"thisTitle", "materialTag", "hereStrainSeries", "ampFactor", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = sections::testMaterial},
    // analysis: cyclic static analysis
    {.name = "RunCyclicStaticAnalysis",
     .params = {"IDctrlNode", "IDctrlDOF", "ampFactor", "Kseries", "numIncr", "OpenSeesPyPath",
                "recordDataRealTime", "DrawShapeAtPeaks", "Title"},
     .defaults = {S(""), I(0), I(0), S("")},
     .body = analysis::RunCyclicStaticAnalysis},
    // analysis: earthquake time-history analysis
    {.name = "RunEQDynamicAnalysis",
     .params = {"TmaxAnalysis", "DtAnalysis", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::RunEQDynamicAnalysis},
    // analysis: Rayleigh damping
    {.name = "ApplyDamping",
     .params = {"xDamp", "nEigenI", "nEigenJ", "MpropSwitch", "KcurrSwitch", "KcommSwitch",
                "KinitSwitch", "OpenSeesPyPath"},
     .defaults = {I(1), I(3), F(1.0), F(0.0), F(1.0), F(0.0), S("")},
     .body = analysis::ApplyDamping},
    // analysis: static analysis set-up
    {.name = "getAnalysisParametersStatic",
     .params = {"IDctrlNode", "IDctrlDOF", "Dincr", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::getAnalysisParametersStatic},
    // analysis: transient analysis set-up
    {.name = "getAnalysisParametersDynamic",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::getAnalysisParametersDynamic},
    // helpers: numbers and texts of a name map
    {.name = "getLocalsDictNumbers",
     .params = {"inn"},
     .body = helpers::getLocalsDictNumbers},
    // helpers: entries for given names
    {.name = "getLocalsDict",
     .params = {"inn", "checkArray"},
     .body = helpers::getLocalsDict},
    // helpers: named colours
    {.name = "getAllColorList",
     .body = helpers::getAllColorList},
    // helpers: light named colours
    {.name = "getAllColorList_Light",
     .body = helpers::getAllColorList_Light},
    // helpers: colour chart, offline page
    {.name = "demoAllColors_Spyder",
     .body = helpers::demoAllColors_Spyder},
    // helpers: colour chart
    {.name = "demoAllColors",
     .body = helpers::demoAllColors},
    // shapes: rolled shapes as numbers
    {.name = "getWsectionDict",
     .params = {"inchUnitFactor"},
     .body = shapes::getWsectionDict,
     // its callers know its refusals at line 8811, the one above its statements' (8812 on)
     .line = 8811,
     // its callers know a non-text keyword's refusal without its name: "keywords must be strings"
     .plain_keyword_check = true},
    };
    // clang-format on
    return *table;
}

}  // namespace rv
