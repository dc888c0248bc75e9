// The element-response map (DrawElementResponse): one value per section (integration point) of
// every element, collected from OpenSees (element_response.cpp), then drawn over the model as
// circles, or points in 3-D, sized and coloured by that value (element_response_drawing.cpp).
#pragma once

#include "common/shared/drawing_options.h"
#include "common/shared/view_context.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <vector>

namespace py = pybind11;

namespace rv::response {

// Which value of a section is drawn: two deformation quantities, or a named material response.
enum class Quantity { Curvature, Rotation, Material };

// How many coordinates the model's nodes have: one, two, or (any other count) three.
enum class Dim { One, Two, Three };

// The options, in the order they are read at the start; ResponseIndex is read once the action is
// known, ViewAngle once the model and the vertical axis are checked. The eight from TitleAppend on
// are read for the record: the element lines have fixed colours and widths.
// clang-format off
#define RV_ELEMENT_RESPONSE_OPTIONS(read, late)                                                  \
    read(ShowEndsOnly) read(Title) read(TitleFontSize) read(SupTitleFontSize) read(tickFontSize) \
    read(setAspectRatio) read(FigAx) read(figSizeH) read(figSizeV) read(DPI) read(showFig)       \
    read(ampFactor) read(showAxes) read(showMinMax) read(SupTitle) read(SupTitleY)               \
    read(ampFactorDefo) read(AxisLabelFontSize) read(ElementClassMap) read(ResponseQuantity)     \
    read(VerticalAxis) read(showSectionTag) read(OpenSeesPyPath) read(SectionActionList)         \
    read(Action) read(TitleAppend) read(linecolor) read(linewidth) read(undeformedLineWidth)     \
    read(drawUndeformed) read(lineLabel) read(NodeDataArray) read(annotate) late(ResponseIndex)  \
    late(ViewAngle)
// clang-format on
struct ElementResponseOptions {
    RV_OPTIONS(ElementResponseOptions, RV_ELEMENT_RESPONSE_OPTIONS)
};

// A section that holds a value of the drawn quantity.
struct SectionValue {
    long long n;       // section number, from 1
    py::object loc;    // distance from end I in model length units, or 0
    py::object value;  // the absolute value
};

// What the collection keeps of one element.
struct ElementSections {
    py::object tag, type, nodes, offsets;
    long long Nsections = 0;
    std::vector<SectionValue> sections;  // by number; sections without a value are absent
};

class ElementResponseMap {
public:
    explicit ElementResponseMap(py::object kwargs);

    // The whole call; returns None.
    py::object draw();

    // ---- what the drawing reads ----
    DrawingOptions opts;
    ElementResponseOptions o;
    Quantity quantity = Quantity::Curvature;
    py::object Action;  // after the pair rule
    // ResponseIndex of the colour-bar label: the option, lowered by any lowering
    py::object labelIndex;
    std::unique_ptr<ViewContext> model;
    Dim dim = Dim::Two;
    std::vector<ElementSections> elements;
    py::object maxQuantity;  // the largest value, or -999 when there is none worth drawing
    py::object scale;        // ampFactor / maxQuantity
    py::tuple viewAngles;    // view_init's arguments, read before anything is drawn in 3-D
    LeftOut leftOut;         // elements passed over, said after the drawing

    // What the drawing says once it is done: the elements passed over, and, when no section of the
    // elements it did not pass over got a value, or every value is below the floor, that the map
    // is empty and why.
    void say_omissions() const;

    // The least largest value that scales the markers; a map whose values all lie below it draws
    // none (the warning that says so writes it as "1e-9").
    static constexpr double kFloor = 1e-9;

private:
    void quantity_of();
    void action_names();
    [[noreturn]] void refuse_action() const;
    void node_tables();
    void collect();
    void collect_element(py::handle tag);
    void largest();

    bool deformation() const { return quantity != Quantity::Material; }
    py::object quantity_named() const;
    // The drawn value of a deformation vector's item: the curvature, or curvature x weight.
    py::object deformation_value(py::handle item, py::handle weight) const;

    py::object UserAction;
    py::object secondary;   // the pair's second action, or None when Action is no pair
    py::object ActionTag;   // position of Action in SectionActionList
    py::list values;        // every value of the drawn quantity, in collection order
    py::object belowFloor;  // the largest value when it lies below the floor, else unset
};

// The drawing: the figure (made before the collection), then the element lines, the section
// markers, the colour bar and the finish.
class ElementResponseDrawing {
public:
    virtual ~ElementResponseDrawing() = default;
    virtual void open(ElementResponseMap& m) = 0;
    virtual void draw(ElementResponseMap& m) = 0;
};

std::unique_ptr<ElementResponseDrawing> pyplot_element_response_drawing();

}  // namespace rv::response
