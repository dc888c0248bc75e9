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
    // process. One row per function, one field a line, each under its number, subsystem and
    // one-line summary, which gen_stubs.py reads too (the summary is its docstring in the stub):
    // clang-format off
    static const auto* table = new std::vector<FunctionRow>{
    // 1 views: points of a small spiral (zero-length element symbol)
    {.name = "getSpiralPoints",
     .body = views::getSpiralPoints},
    // 2 helpers: rounds to N significant digits
    {.name = "round_to_N",
     .params = {"a_number", "significant_digits"},
     .body = helpers::round_to_N},
    // 3 helpers: unit names in the module namespace
    {.name = "setMyUnits",
     .params = {"LengthUnitLabel", "ForceUnitLabel", "TimeUnitLabel", "printOut"},
     .defaults = {S("inch"), S("kip"), S("sec"), I(0)},
     .body = helpers::setMyUnits},
    // 4 helpers: quick plot of one list
    {.name = "plotYoneList",
     .params = {"Ycoord", "title", "Ylabel", "returnValues"},
     .defaults = {S(""), S("Y"), B(false)},
     .body = helpers::plotYoneList},
    // 5 helpers: quick plot of one x-y pair
    {.name = "plotXYoneList",
     .params = {"Xcoord", "Ycoord", "title", "Xlabel", "Ylabel", "returnValues"},
     .defaults = {S(""), S("X"), S("Y"), B(false)},
     .body = helpers::plotXYoneList},
    // 6 helpers: quick plot of several x-y pairs
    {.name = "plotXY",
     .params = {"XcoordList", "YcoordList", "title", "Xlabel", "Ylabel", "returnValues"},
     .defaults = {S(""), S("X"), S("Y"), B(false)},
     .body = helpers::plotXY},
    // 7 views: one mode shape through DrawModel
    {.name = "DrawModeShape",
     .params = {"thisMode"},
     .varkw = "kwargs",
     .body = views::DrawModeShape},
    // 8 views: mode shapes 1 to Nmodes
    {.name = "DrawModeShapes",
     .params = {"Nmodes"},
     .varkw = "kwargs",
     .body = views::DrawModeShapes},
    // 9 views: DrawModel with positional options
    {.name = "drawModel",
     .params = {"Dim", "Title", "thisMode", "ModeAmp", "AnnotateSwitch"},
     .defaults = {S("none"), S("RirevaziroVaModel"), I(0), I(100), S("All")},
     .body = views::drawModel},
    // 10 views: model view
    {.name = "DrawModel",
     .varkw = "kwargs",
     .body = views::DrawModel},
    // 11 helpers: equal scale on 3-D axes
    {.name = "set_aspect_equal_3d",
     .params = {"ax"},
     .body = helpers::set_aspect_equal_3d},
    // 12 views: quick 3-D wire frame
    {.name = "drawQuick3DModelFrame",
     .params = {"thisLabel"},
     .defaults = {S("3DModel")},
     .body = views::drawQuick3DModelFrame},
    // 13 views: quick 2-D wire frame
    {.name = "drawQuick2DModelFrame",
     .params = {"thisLabel"},
     .defaults = {S("Model")},
     .body = views::drawQuick2DModelFrame},
    // 14 views: quick 3-D deformed shape
    {.name = "drawDeformedShape3D",
     .params = {"ampFactor", "modelLabel"},
     .defaults = {I(1), S("Deformed Shape")},
     .body = views::drawDeformedShape3D},
    // 15 helpers: one drawing option, the caller's or the default
    {.name = "setKWarg",
     .params = {"name", "KWargsList", "defaults"},
     .body = helpers::setKWarg},
    // 16 helpers: new dictionary of drawing-option defaults
    {.name = "getKWargsDefaultsModelView",
     .body = helpers::getKWargsDefaultsModelView},
    // 17 helpers: named figure with one axes or a grid of axes
    {.name = "createFigBucket",
     .varkw = "kwargs",
     .body = helpers::createFigBucket},
    // 18 views: same as drawDeformedShape
    {.name = "DrawDeformedShape",
     .params = {"ampFactor"},
     .defaults = {I(1)},
     .varkw = "kwargs",
     .body = views::DrawDeformedShape},
    // 19 views: deformed-shape view
    {.name = "drawDeformedShape",
     .params = {"ampFactor"},
     .defaults = {I(1)},
     .varkw = "kwargs",
     .body = views::drawDeformedShape},
    // 20 queries: local end forces of every element
    {.name = "getElementForces",
     .body = queries::getElementForces},
    // 21 response: element response view of MUy
    {.name = "DrawMUy",
     .varkw = "kwargs",
     .body = response::DrawMUy},
    // 22 response: element response view of rotations
    {.name = "DrawRotations",
     .varkw = "kwargs",
     .body = response::DrawRotations},
    // 23 response: element response view of plastic rotations
    {.name = "DrawPlasticRotations",
     .varkw = "kwargs",
     .body = response::DrawPlasticRotations},
    // 24 response: element response view of curvatures
    {.name = "DrawCurvatures",
     .varkw = "kwargs",
     .body = response::DrawCurvatures},
    // 25 response: same as DrawRotations
    {.name = "drawRotations",
     .varkw = "kwargs",
     .body = response::drawRotations},
    // 26 response: same as DrawPlasticRotations
    {.name = "drawPlasticRotations",
     .varkw = "kwargs",
     .body = response::drawPlasticRotations},
    // 27 response: same as DrawCurvatures
    {.name = "drawCurvatures",
     .varkw = "kwargs",
     .body = response::drawCurvatures},
    // 28 response: section response map over the model
    {.name = "DrawElementResponse",
     .varkw = "kwargs",
     .body = response::DrawElementResponse},
    // 29 helpers: hides spines, tick labels and tick lines
    {.name = "clearPlotExtras",
     .params = {"thisAx"},
     .body = helpers::clearPlotExtras},
    // 30 helpers: dark plotting style
    {.name = "setDarkBackground",
     .body = helpers::setDarkBackground},
    // 31 helpers: hides the four spines
    {.name = "removePlotBorder",
     .params = {"thisAx"},
     .body = helpers::removePlotBorder},
    // 32 response: bending-moment diagram
    {.name = "drawBMD",
     .varkw = "kwargs",
     .body = response::drawBMD},
    // 33 response: axial-force diagram
    {.name = "drawAFD",
     .varkw = "kwargs",
     .body = response::drawAFD},
    // 34 response: shear-force diagram
    {.name = "drawSFD",
     .varkw = "kwargs",
     .body = response::drawSFD},
    // 35 response: story-drift profile
    {.name = "DrawStoryDrift",
     .params = {"FloorProfileData"},
     .varkw = "kwargs",
     .body = response::DrawStoryDrift},
    // 36 views: element sketch with node tags
    {.name = "displayOSmodel",
     .params = {"axModel"},
     .body = views::displayOSmodel},
    // 37 views: element sketch with node tags, drawn as lines
    {.name = "displayOSmodelWithHinges",
     .params = {"axModel"},
     .body = views::displayOSmodelWithHinges},
    // 38 frame: resets `OutputSwitch`
    {.name = "initializeOutputSwitches",
     .body = frame::initializeOutputSwitches},
    // 39 frame: completes a frame description
    {.name = "buildModelData",
     .params = {"ModelData"},
     .body = frame::buildModelData},
    // 40 frame: static elastic frame analysis
    {.name = "RunStaticElasticFrameAnalysisInOpenSeesPy",
     .params = {"ModelData"},
     .body = frame::RunStaticElasticFrameAnalysisInOpenSeesPy},
    // 41 frame: results of the live frame
    {.name = "getAnalysisResults",
     .body = frame::getAnalysisResults},
    // 42 frame: nine views as PNG files
    {.name = "SavePlotFigures",
     .params = {"DrawData"},
     .body = frame::SavePlotFigures},
    // 43 frame: resets the output switches
    {.name = "InitializeAll",
     .body = frame::InitializeAll},
    // 44 frame: drawing board of the frame tool
    {.name = "DrawThis",
     .params = {"inDrawObjectList", "ModelData", "DrawData", "AnalysisResultsData",
                "UserScaleFactor"},
     .defaults = {SharedDict(), I(1)},
     .body = frame::DrawThis},
    // 45 frame: node, section and element tables
    {.name = "DisplayModelDataTables",
     .body = frame::DisplayModelDataTables},
    // 46 frame: result tables
    {.name = "DisplayOutputTables",
     .params = {"AnalysisResultsData"},
     .body = frame::DisplayOutputTables},
    // 47 shapes: rolled-shape property table
    {.name = "getWsectionData",
     .params = {"inSectionLabel", "inProp"},
     .defaults = {S("none"), S("none")},
     .body = shapes::getWsectionData},
    // 48 shapes: hollow-section property table
    {.name = "getHSSsectionData",
     .params = {"inSectionLabel", "inProp"},
     .defaults = {S("none"), S("none")},
     .body = shapes::getHSSsectionData},
    // 49 sections: moment-curvature run
    {.name = "runMomentCurvature",
     .params = {"secTag", "axialLoad", "CurvatureSeries", "numIncr", "DimIn", "ampFactor",
                "stopLimitState", "echoRun", "OpenSeesPyPath", "RemoveModelSwitch",
                "defoDCRrecorderSwitch"},
     .defaults = {I(100), S("2D"), F(1.0), S(""), B(false), S(""), B(true), B(false)},
     .body = sections::runMomentCurvature},
    // 50 sections: fiber-section drawing
    {.name = "drawFiberSection",
     .params = {"FiberSectionCommandData", "SectionLabel"},
     .defaults = {S("Fiber Section")},
     .varkw = "kwargs",
     .body = sections::drawFiberSection},
    // 51 sections: draws one fiber
    {.name = "drawOneFiber",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawOneFiber},
    // 52 sections: draws a straight layer
    {.name = "drawStraightLayer",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawStraightLayer},
    // 53 sections: draws a circular layer
    {.name = "drawCircLayer",
     .params = {"plt", "axModel", "layerColor", "thisFiberCommandData"},
     .body = sections::drawCircLayer},
    // 54 sections: draws a quadrilateral patch record
    {.name = "drawQuadPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawQuadPatch},
    // 55 sections: draws a rectangular patch record
    {.name = "drawRectPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawRectPatch},
    // 56 sections: fills a quadrilateral patch
    {.name = "drawQuadrilateralPatch",
     .params = {"axModel", "patchColor", "patchData"},
     .body = sections::drawQuadrilateralPatch},
    // 57 sections: fills a circular patch
    {.name = "drawCircularPatch",
     .params = {"axModel", "patchColor", "thisFiberCommandData"},
     .body = sections::drawCircularPatch},
    // 58 sections: deformation history from peaks
    {.name = "defineStrainHistory",
     .params = {"peaksArray", "nCycles", "nSteps", "scaleFactor", "CycleType"},
     .defaults = {I(100), I(1), S("Full")},
     .body = sections::defineStrainHistory},
    // 59 sections: material stress-strain run
    {.name = "getMaterialStressStrain",
     .params = {"Dim", "matTag", "inStrainSeries", "ampFactor", "numIncr", "OpenSeesPyPath"},
     .defaults = {I(1), I(100), S("")},
     .body = sections::getMaterialStressStrain},
    // 60 sections: fiber-section commands of a rolled shape
    {.name = "getFiberCommands_Wsection",
     .params = {"secID", "matID", "sectionLabel", "Gmodulus", "inchFactor", "nfdw", "nftw", "nfbf",
                "nftf"},
     .defaults = {F(1000000000.0), I(1), I(8), I(2), I(16), I(2)},
     .body = sections::getFiberCommands_Wsection},
    // 61 sections: rolled-shape fiber section
    {.name = "buildStandardWsectionFiber",
     .params = {"secID", "matID", "sectionLabel", "inchFactor", "nfdw", "nftw", "nfbf", "nftf",
                "GJ"},
     .defaults = {I(1), I(8), I(2), I(16), I(2), F(1000000000.0)},
     .body = sections::buildStandardWsectionFiber},
    // 62 sections: I-shaped fiber section from dimensions
    {.name = "buildWsectionFiber",
     .params = {"secID", "matID", "d", "bf", "tf", "tw", "nfdw", "nftw", "nfbf", "nftf", "GJ"},
     .defaults = {I(4), I(16), I(8), I(16), F(1000000000.0)},
     .body = sections::buildWsectionFiber},
    // 63 sections: fiber section from a component map
    {.name = "buildGeneralizedFiberSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildGeneralizedFiberSection},
    // 64 sections: fiber section from ready argument lists
    {.name = "buildFiberSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildFiberSection},
    // 65 sections: commands of a rectangular core with cover
    {.name = "getCommandDataRectPatchCoreWithCover",
     .params = {"coreID", "coverID", "BSec", "HSec", "coverTop", "coverBot", "coverL", "coverR",
                "nfCoreZ", "nfCoreY", "nfCoverLong", "nfCoverShort"},
     .defaults = {I(2)},
     .body = sections::getCommandDataRectPatchCoreWithCover},
    // 66 sections: fiber section, returns its command map
    {.name = "getFiberSectionCommandData",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::getFiberSectionCommandData},
    // 67 sections: section from a component map
    {.name = "buildSection",
     .params = {"ComponentTag", "thisSectionData"},
     .body = sections::buildSection},
    // 68 sections: prints an example script
    {.name = "printMomentCurvatureExample",
     .body = sections::printMomentCurvatureExample},
    // 69 helpers: samples and plots an expression
    {.name = "plotFx",
     .params = {"functionString", "xmin", "xmax", "npoints"},
     .defaults = {I(100)},
     .body = helpers::plotFx},
    // 70 helpers: evaluates or samples an expression
    {.name = "evalFx",
     .params = {"functionString", "xmin", "xmax", "npoints"},
     .defaults = {S("none"), I(100)},
     .body = helpers::evalFx},
    // 71 sections: parameter list of a material record
    {.name = "getMaterialInputArray",
     .params = {"thisMaterialData"},
     .body = sections::getMaterialInputArray},
    // 72 helpers: hides tick labels and tick lines
    {.name = "removeAxisLabels",
     .params = {"thisAx", "axisList"},
     .defaults = {SharedXYList()},
     .body = helpers::removeAxisLabels},
    // 73 helpers: formats 2-D axes
    {.name = "formatAx",
     .params = {"axModel", "Title", "xLabel", "yLabel", "titleFontSize", "otherFontSize",
                "legendLocation", "backgroundColor", "legendFontSize", "ncol"},
     .defaults = {I(12), I(12), S("best"), S(""), I(0), I(1)},
     .body = helpers::formatAx},
    // 74 helpers: formats 3-D axes
    {.name = "formatAx3D",
     .params = {"axModel", "Title", "xLabel", "yLabel", "zLabel", "titleFontSize", "otherFontSize",
                "legendLocation", "backgroundColor", "legendFontSize"},
     .defaults = {I(12), I(12), S("best"), S(""), I(0)},
     .body = helpers::formatAx3D},
    // 75 helpers: named figure with one axes
    {.name = "makeFigAx",
     .params = {"FigName", "width", "height"},
     .defaults = {S("none"), S("none")},
     .body = helpers::makeFigAx},
    // 76 helpers: sized named figure with one axes
    {.name = "makeFigAxSized",
     .params = {"FigName", "width", "height", "dpi"},
     .defaults = {I(4), I(4), I(200)},
     .body = helpers::makeFigAxSized},
    // 77 sections: Aggregator section arguments
    {.name = "getInputArray_AggregatorSection",
     .params = {"MaterialTagMap"},
     .body = sections::getInputArray_AggregatorSection},
    // 78 helpers: colour list
    {.name = "getColorList",
     .body = helpers::getColorList},
    // 79 helpers: grey colour list
    {.name = "getColorListGrays",
     .body = helpers::getColorListGrays},
    // 80 helpers: blue-grey colour list
    {.name = "getColorListBlueGrays",
     .body = helpers::getColorListBlueGrays},
    // 81 helpers: reverses the x axis
    {.name = "reverseXaxis",
     .params = {"axModel"},
     .body = helpers::reverseXaxis},
    // 82 helpers: reverses the y axis
    {.name = "reverseYaxis",
     .params = {"axModel"},
     .body = helpers::reverseYaxis},
    // 83 helpers: rotates a 3-component vector
    {.name = "rotateVector3D",
     .params = {"xyzVector", "thetaX", "thetaY", "thetaZ", "units"},
     .defaults = {S("deg")},
     .body = helpers::rotateVector3D},
    // 84 helpers: model to plot coordinates, chosen axis vertical
    {.name = "transformAxes3D",
     .params = {"xyzVector", "newZaxis"},
     .body = helpers::transformAxes3D},
    // 85 helpers: the same mapping for axis titles
    {.name = "transformAxes3DTitles",
     .params = {"xyzVector", "newZaxis"},
     .body = helpers::transformAxes3DTitles},
    // 86 queries: LowOrder integration weights
    {.name = "getIntegrationWeights_LowOrderBeamIntegration",
     .params = {"pts", "wts"},
     .body = queries::getIntegrationWeights_LowOrderBeamIntegration},
    // 87 queries: Gauss-Lobatto weights
    {.name = "getIntegrationGaussLobattoQuadratureWts",
     .params = {"Npts"},
     .body = queries::getIntegrationGaussLobattoQuadratureWts},
    // 88 queries: Gauss-Lobatto locations
    {.name = "getIntegrationGaussLobattoQuadratureLocs",
     .params = {"Npts"},
     .body = queries::getIntegrationGaussLobattoQuadratureLocs},
    // 89 queries: HingeRadau locations
    {.name = "getSectionLocationsHingeRadauBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getSectionLocationsHingeRadauBeamIntegration},
    // 90 queries: HingeRadau weights
    {.name = "getWeightsHingeRadauBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getWeightsHingeRadauBeamIntegration},
    // 91 queries: HingeRadauTwo locations
    {.name = "getSectionLocationsHingeRadauTwoBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getSectionLocationsHingeRadauTwoBeamIntegration},
    // 92 queries: all nodal displacements
    {.name = "getAllNodeDisp",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllNodeDisp},
    // 93 queries: all element end forces
    {.name = "getAllElementForces",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllElementForces},
    // 94 queries: largest element end forces
    {.name = "getAllElementForcesMax",
     .params = {"AllElementForces"},
     .body = queries::getAllElementForcesMax},
    // 95 queries: HingeRadauTwo weights
    {.name = "getWeightsHingeRadauTwoBeamIntegration",
     .params = {"L", "lpI", "lpJ"},
     .body = queries::getWeightsHingeRadauTwoBeamIntegration},
    // 96 queries: eigen periods
    {.name = "getPeriods",
     .params = {"Neigen", "printSwitch", "OpenSeesPyPath"},
     .defaults = {B(true), S("")},
     .body = queries::getPeriods},
    // 97 queries: eigen periods, solver option
    {.name = "GetPeriods",
     .params = {"Neigen", "printSwitch", "OpenSeesPyPath", "fullGenLapack"},
     .defaults = {B(true), S(""), B(false)},
     .body = queries::GetPeriods},
    // 98 helpers: notebook button
    {.name = "makeCommandButton",
     .params = {"buttonTXT", "Command"},
     .body = helpers::makeCommandButton},
    // 99 helpers: notebook button with a label
    {.name = "makeCommandButtonWithLabel",
     .params = {"buttonTXT", "Command"},
     .body = helpers::makeCommandButtonWithLabel},
    // 100 helpers: keys that hold a value
    {.name = "reverseDictionaryLookup",
     .params = {"lookup_value", "a_dictionary"},
     .body = helpers::reverseDictionaryLookup},
    // 101 queries: section deformations at integration points
    {.name = "getAllElementResponse_AllSectionDefo",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getAllElementResponse_AllSectionDefo},
    // 102 sections: rectangular reinforced-concrete fiber section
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
    // 103 analysis: reads a ground-motion record
    {.name = "ReadSMDFileToList",
     .params = {"inFilename", "SF"},
     .defaults = {I(1)},
     .body = analysis::ReadSMDFileToList,
     .doc = "Reads a strong-motion record file and returns (dt, values), each value scaled by SF."},
    // 104 analysis: single-degree-of-freedom transient run
    {.name = "runOpenSees_SDOF_Transient",
     .params = {"Mass", "Omega", "DampingRatio", "DtAnalysis", "accH", "dtH", "ScaleFactor",
                "OpenSeesMaterialLabel", "OpenSeesMaterialInput", "TmaxAnalysisFactor",
                "timeSwitch", "eleForceSwitch", "dampOut"},
     .defaults = {F(1.0), B(false), B(false), B(false)},
     .body = analysis::runOpenSees_SDOF_Transient,
     .doc = "Response history of a single-degree-of-freedom oscillator to a ground-acceleration "
            "record."},
    // 105 analysis: elastic single-degree-of-freedom run
    {.name = "runOpenSeesSDOF_elastic",
     .params = {"accValues", "dt", "thisT", "xDamp", "factor", "TmaxAnalysis", "recordSwitch",
                "EnvelopeRecorderSwitch"},
     .defaults = {F(1.0), F(0.05), I(1), I(-999), S(""), S("")},
     .body = analysis::runOpenSeesSDOF_elastic},
    // 106 analysis: gravity analysis
    {.name = "runQuickGravityAnalysis",
     .params = {"nsteps", "OpenSeesPyPath"},
     .defaults = {I(10), S("")},
     .body = analysis::runQuickGravityAnalysis},
    // 107 analysis: static push analysis
    {.name = "runQuickStaticAnalysis",
     .params = {"Kseries", "ampFactor", "numIncr", "IDctrlNode", "IDctrlDOF", "RecordSwitch",
                "OpenSeesPyPath"},
     .defaults = {B(false), S("")},
     .body = analysis::runQuickStaticAnalysis},
    // 108 queries: node tags and coordinates
    {.name = "getModelNodeData",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelNodeData},
    // 109 queries: element data
    {.name = "getModelElementData",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelElementData},
    // 110 queries: element data laid out for a table
    {.name = "getModelElementData_df",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = queries::getModelElementData_df},
    // 111 queries: recorder command
    {.name = "ops_recorder",
     .varargs = "args",
     .body = queries::ops_recorder},
    // 112 sections: material tester run
    {.name = "testMaterial",
     .params = {"thisTitle", "materialTag", "hereStrainSeries", "ampFactor", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = sections::testMaterial},
    // 113 analysis: cyclic static analysis
    {.name = "RunCyclicStaticAnalysis",
     .params = {"IDctrlNode", "IDctrlDOF", "ampFactor", "Kseries", "numIncr", "OpenSeesPyPath",
                "recordDataRealTime", "DrawShapeAtPeaks", "Title"},
     .defaults = {S(""), I(0), I(0), S("")},
     .body = analysis::RunCyclicStaticAnalysis},
    // 114 analysis: earthquake time-history analysis
    {.name = "RunEQDynamicAnalysis",
     .params = {"TmaxAnalysis", "DtAnalysis", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::RunEQDynamicAnalysis},
    // 115 analysis: Rayleigh damping
    {.name = "ApplyDamping",
     .params = {"xDamp", "nEigenI", "nEigenJ", "MpropSwitch", "KcurrSwitch", "KcommSwitch",
                "KinitSwitch", "OpenSeesPyPath"},
     .defaults = {I(1), I(3), F(1.0), F(0.0), F(1.0), F(0.0), S("")},
     .body = analysis::ApplyDamping},
    // 116 analysis: static analysis set-up
    {.name = "getAnalysisParametersStatic",
     .params = {"IDctrlNode", "IDctrlDOF", "Dincr", "OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::getAnalysisParametersStatic},
    // 117 analysis: transient analysis set-up
    {.name = "getAnalysisParametersDynamic",
     .params = {"OpenSeesPyPath"},
     .defaults = {S("")},
     .body = analysis::getAnalysisParametersDynamic},
    // 118 helpers: numbers and texts of a name map
    {.name = "getLocalsDictNumbers",
     .params = {"inn"},
     .body = helpers::getLocalsDictNumbers},
    // 119 helpers: entries for given names
    {.name = "getLocalsDict",
     .params = {"inn", "checkArray"},
     .body = helpers::getLocalsDict},
    // 120 helpers: named colours
    {.name = "getAllColorList",
     .body = helpers::getAllColorList},
    // 121 helpers: light named colours
    {.name = "getAllColorList_Light",
     .body = helpers::getAllColorList_Light},
    // 122 helpers: colour chart, offline page
    {.name = "demoAllColors_Spyder",
     .body = helpers::demoAllColors_Spyder},
    // 123 helpers: colour chart
    {.name = "demoAllColors",
     .body = helpers::demoAllColors},
    // 124 shapes: rolled shapes as numbers
    {.name = "getWsectionDict",
     .params = {"inchUnitFactor"},
     .body = shapes::getWsectionDict,
     .line = 8811,
     .plain_keyword_check = true},
    };
    // clang-format on
    return *table;
}

}  // namespace rv
