// The texts and local-axis lines of the matplotlib model view: node tags, element tags, section
// labels, node tags at the displaced ends of 2-D mode shapes, and the local axes of 3-D elements.
// `AnnotateSwitch` chooses the labels, `ElementDataArray` supplies the section labels.
#pragma once

#include "common/deps/artists.h"
#include "views/model_view.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv::views {

// The section-label records of `ElementDataArray`, checked before anything is drawn when the
// element labels are on: the option and each record of a two-node element must be mappings
// (AttributeError), a record's SectionLabel a mapping of texts (AttributeError, TypeError), each
// refusal naming the record and the form this view reads.
void check_section_labels(ModelView& v);
// The showLocalxaxis, showLocalyaxis and showLocalzaxis options that are not False, each as the
// format and keywords of its lines (colour_format: TypeError for what is no colour).
void local_axis_formats(const ModelView& v);

class ModelLabels {
public:
    // Reads the switch and the local-axis options once; `art` draws on the view's axes.
    ModelLabels(const ModelView& v, Artists& art);

    // After an element's lines (and its mode-shape line): displaced-end tags, local axes, element
    // tag, section label, in that order.
    void element(const ModelView& v, const ElementLine& e);
    // After the element loop: the node tags.
    void nodes(const ModelView& v);

private:
    void displaced_end_tags(const ModelView& v, const ElementLine& e);
    void end_tag_styles(const ModelView& v);
    void local_axes(const ModelView& v, const ElementLine& e);
    void element_tag(const ElementLine& e);
    void section_label(const ModelView& v, const ElementLine& e);
    void tag_nodes(const ModelView& v);
    void tag_listed_nodes(const ModelView& v);
    // text(x, y, z, label, ...) in 3-D; otherwise annotate(label, [x, y], ...), on y = 0 in 1-D.
    void place(Form form, py::handle label, py::handle point,
               const Artists::StyleRef (&style)[2]) const;
    // A node's tag, its point kept for hold_tagged.
    void place_node(Form form, py::handle tag, py::handle point,
                    const Artists::StyleRef (&style)[2]);
    void hold_tagged();

    Artists& art_;
    bool nodeTags_ = false;           // "All", "all", "Nodes", "nodes"
    bool elementTags_ = false;        // "All", "all", "elements", "Elements"
    bool listedNodes_ = false;        // ["node", tag, ...]
    Artists::StyleRef localAxis_[3];  // the lines of the local x, y and z axes; empty: not drawn
    // Styles by label kind, as annotations (1-D, 2-D) and as 3-D texts; the displaced ends' tags
    // of a 2-D mode shape (endI_, endJ_) too; the section labels' at their first use.
    Artists::StyleRef elementTag_[2], nodeAbove_[2], nodeBelow_[2];
    Artists::StyleRef sectionLabel_[2][2];  // [level][annotation, 3-D text]
    Artists::StyleRef endI_, endJ_;
    py::list tagged_[3];  // x, y (and z in 3-D) of the node tags placed
};

}  // namespace rv::views
