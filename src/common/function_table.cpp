// The function table: name, parameters, defaults, *args/**kwargs names and body of every
// module function, in module order. The exec step creates the functions from these rows.
// A row whose body is nullptr raises NotImplementedError until its subsystem lands.
#include "common/function_table.h"

#include "analysis/analysis.h"
#include "common/common.h"
#include "frame/board.h"
#include "frame/frame.h"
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
    // Built once and never destroyed: the function objects point into it for the life of the process.
    static const auto* table = new std::vector<FunctionRow>{
    {"getSpiralPoints", {}, {}, nullptr, nullptr, nullptr},  // 1 views: points of a small spiral (zero-length element symbol)
    {"round_to_N", {"a_number", "significant_digits"}, {}, nullptr, nullptr, common::round_to_N},  // 2 common: rounds to N significant digits
    {"setMyUnits", {"LengthUnitLabel", "ForceUnitLabel", "TimeUnitLabel", "printOut"}, {S("inch"), S("kip"), S("sec"), I(0)}, nullptr, nullptr, common::setMyUnits},  // 3 common: unit names in the module namespace
    {"plotYoneList", {"Ycoord", "title", "Ylabel", "returnValues"}, {S(""), S("Y"), B(false)}, nullptr, nullptr, common::plotYoneList},  // 4 common: quick plot of one list
    {"plotXYoneList", {"Xcoord", "Ycoord", "title", "Xlabel", "Ylabel", "returnValues"}, {S(""), S("X"), S("Y"), B(false)}, nullptr, nullptr, common::plotXYoneList},  // 5 common: quick plot of one x-y pair
    {"plotXY", {"XcoordList", "YcoordList", "title", "Xlabel", "Ylabel", "returnValues"}, {S(""), S("X"), S("Y"), B(false)}, nullptr, nullptr, common::plotXY},  // 6 common: quick plot of several x-y pairs
    {"DrawModeShape", {"thisMode"}, {}, nullptr, "kwargs", nullptr},  // 7 views: one mode shape through DrawModel
    {"DrawModeShapes", {"Nmodes"}, {}, nullptr, "kwargs", nullptr},  // 8 views: mode shapes 1 to Nmodes
    {"drawModel", {"Dim", "Title", "thisMode", "ModeAmp", "AnnotateSwitch"}, {S("none"), S("RirevaziroVaModel"), I(0), I(100), S("All")}, nullptr, nullptr, nullptr},  // 9 views: DrawModel with positional options
    {"DrawModel", {}, {}, nullptr, "kwargs", nullptr},  // 10 views: model view
    {"set_aspect_equal_3d", {"ax"}, {}, nullptr, nullptr, common::set_aspect_equal_3d},  // 11 common: equal scale on 3-D axes
    {"drawQuick3DModelFrame", {"thisLabel"}, {S("3DModel")}, nullptr, nullptr, nullptr},  // 12 views: quick 3-D wire frame
    {"drawQuick2DModelFrame", {"thisLabel"}, {S("Model")}, nullptr, nullptr, nullptr},  // 13 views: quick 2-D wire frame
    {"drawDeformedShape3D", {"ampFactor", "modelLabel"}, {I(1), S("Deformed Shape")}, nullptr, nullptr, nullptr},  // 14 views: quick 3-D deformed shape
    {"setKWarg", {"name", "KWargsList", "defaults"}, {}, nullptr, nullptr, common::setKWarg},  // 15 common: one drawing option, the caller's or the default
    {"getKWargsDefaultsModelView", {}, {}, nullptr, nullptr, common::getKWargsDefaultsModelView},  // 16 common: new dictionary of drawing-option defaults
    {"createFigBucket", {}, {}, nullptr, "kwargs", common::createFigBucket},  // 17 common: named figure with one axes or a grid of axes
    {"DrawDeformedShape", {"ampFactor"}, {I(1)}, nullptr, "kwargs", nullptr},  // 18 views: same as drawDeformedShape
    {"drawDeformedShape", {"ampFactor"}, {I(1)}, nullptr, "kwargs", nullptr},  // 19 views: deformed-shape view
    {"getElementForces", {}, {}, nullptr, nullptr, nullptr},  // 20 queries: local end forces of every element
    {"DrawMUy", {}, {}, nullptr, "kwargs", nullptr},  // 21 response: element response view of MUy
    {"DrawRotations", {}, {}, nullptr, "kwargs", nullptr},  // 22 response: element response view of rotations
    {"DrawPlasticRotations", {}, {}, nullptr, "kwargs", nullptr},  // 23 response: element response view of plastic rotations
    {"DrawCurvatures", {}, {}, nullptr, "kwargs", nullptr},  // 24 response: element response view of curvatures
    {"drawRotations", {}, {}, nullptr, "kwargs", nullptr},  // 25 response: same as DrawRotations
    {"drawPlasticRotations", {}, {}, nullptr, "kwargs", nullptr},  // 26 response: same as DrawPlasticRotations
    {"drawCurvatures", {}, {}, nullptr, "kwargs", nullptr},  // 27 response: same as DrawCurvatures
    {"DrawElementResponse", {}, {}, nullptr, "kwargs", nullptr},  // 28 response: section response map over the model
    {"clearPlotExtras", {"thisAx"}, {}, nullptr, nullptr, common::clearPlotExtras},  // 29 common: hides spines, tick labels and tick lines
    {"setDarkBackground", {}, {}, nullptr, nullptr, common::setDarkBackground},  // 30 common: dark plotting style
    {"removePlotBorder", {"thisAx"}, {}, nullptr, nullptr, common::removePlotBorder},  // 31 common: hides the four spines
    {"drawBMD", {}, {}, nullptr, "kwargs", nullptr},  // 32 response: bending-moment diagram
    {"drawAFD", {}, {}, nullptr, "kwargs", nullptr},  // 33 response: axial-force diagram
    {"drawSFD", {}, {}, nullptr, "kwargs", nullptr},  // 34 response: shear-force diagram
    {"DrawStoryDrift", {"FloorProfileData"}, {}, nullptr, "kwargs", nullptr},  // 35 response: story-drift profile
    {"displayOSmodel", {"axModel"}, {}, nullptr, nullptr, nullptr},  // 36 views: element sketch with node tags
    {"displayOSmodelWithHinges", {"axModel"}, {}, nullptr, nullptr, nullptr},  // 37 views: element sketch with node tags, drawn as lines
    {"initializeOutputSwitches", {}, {}, nullptr, nullptr, frame::initializeOutputSwitches},  // 38 frame: resets `OutputSwitch`
    {"buildModelData", {"ModelData"}, {}, nullptr, nullptr, frame::buildModelData},  // 39 frame: completes a frame description
    {"RunStaticElasticFrameAnalysisInOpenSeesPy", {"ModelData"}, {}, nullptr, nullptr, frame::RunStaticElasticFrameAnalysisInOpenSeesPy},  // 40 frame: static elastic frame analysis
    {"getAnalysisResults", {}, {}, nullptr, nullptr, frame::getAnalysisResults},  // 41 frame: results of the live frame
    {"SavePlotFigures", {"DrawData"}, {}, nullptr, nullptr, frame::SavePlotFigures},  // 42 frame: nine views as PNG files
    {"InitializeAll", {}, {}, nullptr, nullptr, frame::InitializeAll},  // 43 frame: resets the output switches
    {"DrawThis", {"inDrawObjectList", "ModelData", "DrawData", "AnalysisResultsData", "UserScaleFactor"}, {SharedDict(), I(1)}, nullptr, nullptr, frame::DrawThis},  // 44 frame: drawing board of the frame tool
    {"DisplayModelDataTables", {}, {}, nullptr, nullptr, frame::DisplayModelDataTables},  // 45 frame: node, section and element tables
    {"DisplayOutputTables", {"AnalysisResultsData"}, {}, nullptr, nullptr, frame::DisplayOutputTables},  // 46 frame: result tables
    {"getWsectionData", {"inSectionLabel", "inProp"}, {S("none"), S("none")}, nullptr, nullptr, shapes::getWsectionData},  // 47 shapes: rolled-shape property table
    {"getHSSsectionData", {"inSectionLabel", "inProp"}, {S("none"), S("none")}, nullptr, nullptr, shapes::getHSSsectionData},  // 48 shapes: hollow-section property table
    {"runMomentCurvature", {"secTag", "axialLoad", "CurvatureSeries", "numIncr", "DimIn", "ampFactor", "stopLimitState", "echoRun", "OpenSeesPyPath", "RemoveModelSwitch", "defoDCRrecorderSwitch"}, {I(100), S("2D"), F(1.0), S(""), B(false), S(""), B(true), B(false)}, nullptr, nullptr, nullptr},  // 49 sections: moment-curvature run
    {"drawFiberSection", {"FiberSectionCommandData", "SectionLabel"}, {S("Fiber Section")}, nullptr, "kwargs", nullptr},  // 50 sections: fiber-section drawing
    {"drawOneFiber", {"plt", "axModel", "layerColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 51 sections: draws one fiber
    {"drawStraightLayer", {"plt", "axModel", "layerColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 52 sections: draws a straight layer
    {"drawCircLayer", {"plt", "axModel", "layerColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 53 sections: draws a circular layer
    {"drawQuadPatch", {"axModel", "patchColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 54 sections: draws a quadrilateral patch record
    {"drawRectPatch", {"axModel", "patchColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 55 sections: draws a rectangular patch record
    {"drawQuadrilateralPatch", {"axModel", "patchColor", "patchData"}, {}, nullptr, nullptr, nullptr},  // 56 sections: fills a quadrilateral patch
    {"drawCircularPatch", {"axModel", "patchColor", "thisFiberCommandData"}, {}, nullptr, nullptr, nullptr},  // 57 sections: fills a circular patch
    {"defineStrainHistory", {"peaksArray", "nCycles", "nSteps", "scaleFactor", "CycleType"}, {I(100), I(1), S("Full")}, nullptr, nullptr, nullptr},  // 58 sections: deformation history from peaks
    {"getMaterialStressStrain", {"Dim", "matTag", "inStrainSeries", "ampFactor", "numIncr", "OpenSeesPyPath"}, {I(1), I(100), S("")}, nullptr, nullptr, nullptr},  // 59 sections: material stress-strain run
    {"getFiberCommands_Wsection", {"secID", "matID", "sectionLabel", "Gmodulus", "inchFactor", "nfdw", "nftw", "nfbf", "nftf"}, {F(1000000000.0), I(1), I(8), I(2), I(16), I(2)}, nullptr, nullptr, nullptr},  // 60 sections: fiber-section commands of a rolled shape
    {"buildStandardWsectionFiber", {"secID", "matID", "sectionLabel", "inchFactor", "nfdw", "nftw", "nfbf", "nftf", "GJ"}, {I(1), I(8), I(2), I(16), I(2), F(1000000000.0)}, nullptr, nullptr, nullptr},  // 61 sections: rolled-shape fiber section
    {"buildWsectionFiber", {"secID", "matID", "d", "bf", "tf", "tw", "nfdw", "nftw", "nfbf", "nftf", "GJ"}, {I(4), I(16), I(8), I(16), F(1000000000.0)}, nullptr, nullptr, nullptr},  // 62 sections: I-shaped fiber section from dimensions
    {"buildGeneralizedFiberSection", {"ComponentTag", "thisSectionData"}, {}, nullptr, nullptr, nullptr},  // 63 sections: fiber section from a component map
    {"buildFiberSection", {"ComponentTag", "thisSectionData"}, {}, nullptr, nullptr, nullptr},  // 64 sections: fiber section from ready argument lists
    {"getCommandDataRectPatchCoreWithCover", {"coreID", "coverID", "BSec", "HSec", "coverTop", "coverBot", "coverL", "coverR", "nfCoreZ", "nfCoreY", "nfCoverLong", "nfCoverShort"}, {I(2)}, nullptr, nullptr, nullptr},  // 65 sections: commands of a rectangular core with cover
    {"getFiberSectionCommandData", {"ComponentTag", "thisSectionData"}, {}, nullptr, nullptr, nullptr},  // 66 sections: fiber section, returns its command map
    {"buildSection", {"ComponentTag", "thisSectionData"}, {}, nullptr, nullptr, nullptr},  // 67 sections: section from a component map
    {"printMomentCurvatureExample", {}, {}, nullptr, nullptr, nullptr},  // 68 sections: prints an example script
    {"plotFx", {"functionString", "xmin", "xmax", "npoints"}, {I(100)}, nullptr, nullptr, common::plotFx},  // 69 common: samples and plots an expression
    {"evalFx", {"functionString", "xmin", "xmax", "npoints"}, {S("none"), I(100)}, nullptr, nullptr, common::evalFx},  // 70 common: evaluates or samples an expression
    {"getMaterialInputArray", {"thisMaterialData"}, {}, nullptr, nullptr, nullptr},  // 71 sections: parameter list of a material record
    {"removeAxisLabels", {"thisAx", "axisList"}, {SharedXYList()}, nullptr, nullptr, common::removeAxisLabels},  // 72 common: hides tick labels and tick lines
    {"formatAx", {"axModel", "Title", "xLabel", "yLabel", "titleFontSize", "otherFontSize", "legendLocation", "backgroundColor", "legendFontSize", "ncol"}, {I(12), I(12), S("best"), S(""), I(0), I(1)}, nullptr, nullptr, common::formatAx},  // 73 common: formats 2-D axes
    {"formatAx3D", {"axModel", "Title", "xLabel", "yLabel", "zLabel", "titleFontSize", "otherFontSize", "legendLocation", "backgroundColor", "legendFontSize"}, {I(12), I(12), S("best"), S(""), I(0)}, nullptr, nullptr, common::formatAx3D},  // 74 common: formats 3-D axes
    {"makeFigAx", {"FigName", "width", "height"}, {S("none"), S("none")}, nullptr, nullptr, common::makeFigAx},  // 75 common: named figure with one axes
    {"makeFigAxSized", {"FigName", "width", "height", "dpi"}, {I(4), I(4), I(200)}, nullptr, nullptr, common::makeFigAxSized},  // 76 common: sized named figure with one axes
    {"getInputArray_AggregatorSection", {"MaterialTagMap"}, {}, nullptr, nullptr, nullptr},  // 77 sections: Aggregator section arguments
    {"getColorList", {}, {}, nullptr, nullptr, common::getColorList},  // 78 common: colour list
    {"getColorListGrays", {}, {}, nullptr, nullptr, common::getColorListGrays},  // 79 common: grey colour list
    {"getColorListBlueGrays", {}, {}, nullptr, nullptr, common::getColorListBlueGrays},  // 80 common: blue-grey colour list
    {"reverseXaxis", {"axModel"}, {}, nullptr, nullptr, common::reverseXaxis},  // 81 common: reverses the x axis
    {"reverseYaxis", {"axModel"}, {}, nullptr, nullptr, common::reverseYaxis},  // 82 common: reverses the y axis
    {"rotateVector3D", {"xyzVector", "thetaX", "thetaY", "thetaZ", "units"}, {S("deg")}, nullptr, nullptr, common::rotateVector3D},  // 83 common: rotates a 3-component vector
    {"transformAxes3D", {"xyzVector", "newZaxis"}, {}, nullptr, nullptr, common::transformAxes3D},  // 84 common: model to plot coordinates, chosen axis vertical
    {"transformAxes3DTitles", {"xyzVector", "newZaxis"}, {}, nullptr, nullptr, common::transformAxes3DTitles},  // 85 common: the same mapping for axis titles
    {"getIntegrationWeights_LowOrderBeamIntegration", {"pts", "wts"}, {}, nullptr, nullptr, nullptr},  // 86 queries: LowOrder integration weights
    {"getIntegrationGaussLobattoQuadratureWts", {"Npts"}, {}, nullptr, nullptr, nullptr},  // 87 queries: Gauss-Lobatto weights
    {"getIntegrationGaussLobattoQuadratureLocs", {"Npts"}, {}, nullptr, nullptr, nullptr},  // 88 queries: Gauss-Lobatto locations
    {"getSectionLocationsHingeRadauBeamIntegration", {"L", "lpI", "lpJ"}, {}, nullptr, nullptr, nullptr},  // 89 queries: HingeRadau locations
    {"getWeightsHingeRadauBeamIntegration", {"L", "lpI", "lpJ"}, {}, nullptr, nullptr, nullptr},  // 90 queries: HingeRadau weights
    {"getSectionLocationsHingeRadauTwoBeamIntegration", {"L", "lpI", "lpJ"}, {}, nullptr, nullptr, nullptr},  // 91 queries: HingeRadauTwo locations
    {"getAllNodeDisp", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 92 queries: all nodal displacements
    {"getAllElementForces", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 93 queries: all element end forces
    {"getAllElementForcesMax", {"AllElementForces"}, {}, nullptr, nullptr, nullptr},  // 94 queries: largest element end forces
    {"getWeightsHingeRadauTwoBeamIntegration", {"L", "lpI", "lpJ"}, {}, nullptr, nullptr, nullptr},  // 95 queries: HingeRadauTwo weights
    {"getPeriods", {"Neigen", "printSwitch", "OpenSeesPyPath"}, {B(true), S("")}, nullptr, nullptr, nullptr},  // 96 queries: eigen periods
    {"GetPeriods", {"Neigen", "printSwitch", "OpenSeesPyPath", "fullGenLapack"}, {B(true), S(""), B(false)}, nullptr, nullptr, nullptr},  // 97 queries: eigen periods, solver option
    {"makeCommandButton", {"buttonTXT", "Command"}, {}, nullptr, nullptr, common::makeCommandButton},  // 98 common: notebook button
    {"makeCommandButtonWithLabel", {"buttonTXT", "Command"}, {}, nullptr, nullptr, common::makeCommandButtonWithLabel},  // 99 common: notebook button with a label
    {"reverseDictionaryLookup", {"lookup_value", "a_dictionary"}, {}, nullptr, nullptr, common::reverseDictionaryLookup},  // 100 common: keys that hold a value
    {"getAllElementResponse_AllSectionDefo", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 101 queries: section deformations at integration points
    {"BuildRCrectSection", {"id", "HSec", "BSec", "coverH", "coverB", "coreID", "coverID", "steelID", "numBarsTop", "barAreaTop", "numBarsBot", "barAreaBot", "numBarsIntTot", "barAreaInt", "nfCoreY", "nfCoreZ", "nfCoverY", "nfCoverZ", "GJ"}, {F(1000000000.0)}, nullptr, nullptr, nullptr},  // 102 sections: rectangular reinforced-concrete fiber section
    {"ReadSMDFileToList", {"inFilename", "SF"}, {I(1)}, nullptr, nullptr, nullptr,
     "Reads a strong-motion record file and returns (dt, values), each value scaled by SF."},  // 103 analysis: reads a ground-motion record
    {"runOpenSees_SDOF_Transient", {"Mass", "Omega", "DampingRatio", "DtAnalysis", "accH", "dtH", "ScaleFactor", "OpenSeesMaterialLabel", "OpenSeesMaterialInput", "TmaxAnalysisFactor", "timeSwitch", "eleForceSwitch", "dampOut"}, {F(1.0), B(false), B(false), B(false)}, nullptr, nullptr, nullptr,
     "Response history of a single-degree-of-freedom oscillator to a ground-acceleration record."},  // 104 analysis: single-degree-of-freedom transient run
    {"runOpenSeesSDOF_elastic", {"accValues", "dt", "thisT", "xDamp", "factor", "TmaxAnalysis", "recordSwitch", "EnvelopeRecorderSwitch"}, {F(1.0), F(0.05), I(1), I(-999), S(""), S("")}, nullptr, nullptr, nullptr},  // 105 analysis: elastic single-degree-of-freedom run
    {"runQuickGravityAnalysis", {"nsteps", "OpenSeesPyPath"}, {I(10), S("")}, nullptr, nullptr, nullptr},  // 106 analysis: gravity analysis
    {"runQuickStaticAnalysis", {"Kseries", "ampFactor", "numIncr", "IDctrlNode", "IDctrlDOF", "RecordSwitch", "OpenSeesPyPath"}, {B(false), S("")}, nullptr, nullptr, nullptr},  // 107 analysis: static push analysis
    {"getModelNodeData", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 108 queries: node tags and coordinates
    {"getModelElementData", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 109 queries: element data
    {"getModelElementData_df", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 110 queries: element data laid out for a table
    {"ops_recorder", {}, {}, "args", nullptr, nullptr},  // 111 queries: recorder command
    {"testMaterial", {"thisTitle", "materialTag", "hereStrainSeries", "ampFactor", "OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 112 sections: material tester run
    {"RunCyclicStaticAnalysis", {"IDctrlNode", "IDctrlDOF", "ampFactor", "Kseries", "numIncr", "OpenSeesPyPath", "recordDataRealTime", "DrawShapeAtPeaks", "Title"}, {S(""), I(0), I(0), S("")}, nullptr, nullptr, nullptr},  // 113 analysis: cyclic static analysis
    {"RunEQDynamicAnalysis", {"TmaxAnalysis", "DtAnalysis", "OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 114 analysis: earthquake time-history analysis
    {"ApplyDamping", {"xDamp", "nEigenI", "nEigenJ", "MpropSwitch", "KcurrSwitch", "KcommSwitch", "KinitSwitch", "OpenSeesPyPath"}, {I(1), I(3), F(1.0), F(0.0), F(1.0), F(0.0), S("")}, nullptr, nullptr, nullptr},  // 115 analysis: Rayleigh damping
    {"getAnalysisParametersStatic", {"IDctrlNode", "IDctrlDOF", "Dincr", "OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 116 analysis: static analysis set-up
    {"getAnalysisParametersDynamic", {"OpenSeesPyPath"}, {S("")}, nullptr, nullptr, nullptr},  // 117 analysis: transient analysis set-up
    {"getLocalsDictNumbers", {"inn"}, {}, nullptr, nullptr, common::getLocalsDictNumbers},  // 118 common: numbers and texts of a name map
    {"getLocalsDict", {"inn", "checkArray"}, {}, nullptr, nullptr, common::getLocalsDict},  // 119 common: entries for given names
    {"getAllColorList", {}, {}, nullptr, nullptr, common::getAllColorList},  // 120 common: named colours
    {"getAllColorList_Light", {}, {}, nullptr, nullptr, common::getAllColorList_Light},  // 121 common: light named colours
    {"demoAllColors_Spyder", {}, {}, nullptr, nullptr, common::demoAllColors_Spyder},  // 122 common: colour chart, offline page
    {"demoAllColors", {}, {}, nullptr, nullptr, common::demoAllColors},  // 123 common: colour chart
    {"getWsectionDict", {"inchUnitFactor"}, {}, nullptr, nullptr, shapes::getWsectionDict, nullptr, 8811, true},  // 124 shapes: rolled shapes as numbers
    };
    return *table;
}

}  // namespace rv
