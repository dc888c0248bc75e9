#include "views/model_labels.h"

#include "common/deps/pyplot.h"
#include "common/py/pyops.h"

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::item;
using pyops::list_of;

bool is_one_of(py::handle value, std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        if (pyops::eq(value, py::str(text))) return true;
    return false;
}

// The form of a working dimension: "3D" and "1D" as named, anything else drawn as 2-D.
Form form_of(py::handle Dim) {
    if (pyops::eq(Dim, py::str("3D"))) return Form::Three;
    if (pyops::eq(Dim, py::str("1D"))) return Form::One;
    return Form::Two;
}

}  // namespace

// A label's look, [0] as an annotation, [1] as a 3-D text.
void label_styles(Artists::StyleRef (&out)[2], const Artists& art, const py::dict& style) {
    out[0] = art.annotation_style(style);
    out[1] = art.text_style(style);
}

namespace {

bool tags_elements(py::handle AnnotateSwitch) {
    return is_one_of(AnnotateSwitch, {"All", "all", "elements", "Elements"});
}

// The switches of the local x, y and z axes.
constexpr py::object ModelViewOptions::* kLocalAxes[3] = {
    &ModelViewOptions::showLocalxaxis,
    &ModelViewOptions::showLocalyaxis,
    &ModelViewOptions::showLocalzaxis,
};

// The type name of a value, for a message.
py::object type_name(py::handle value) { return py::type::of(value).attr("__name__"); }

}  // namespace

void local_axis_formats(const ModelView& v) {
    for (py::object ModelViewOptions::* axis : kLocalAxes) {
        const py::object& shown = v.o.*axis;
        if (pyops::ne(shown, py::bool_(false)))
            colour_format(shown, "DrawModel", option_name(axis));
    }
}

void check_section_labels(ModelView& v) {
    if (!tags_elements(v.o.AnnotateSwitch)) return;
    constexpr const char* form =
        "a section-label record is {'SectionLabel': {name: text, ...}} (the frame tool's element "
        "records do not fit this view)";
    const py::object& records = v.o.ElementDataArray;
    if (pyops::attribute_or_none(records, "keys").is_none())
        pyops::raise(PyExc_AttributeError,
                     py::str("DrawModel: ElementDataArray must be a dict of section-label records "
                             "by element tag, not {}: {}")
                         .format(type_name(records), form));
    for (py::handle tag : pyops::read_items(v.model->element_tags())) {
        if (py::len(v.model->eleNodes(tag)) != 2 || !pyops::contains(records.attr("keys")(), tag))
            continue;
        py::object record = records[tag];
        if (pyops::attribute_or_none(record, "keys").is_none())
            pyops::raise(PyExc_AttributeError, py::str("DrawModel: the record of element {} in "
                                                       "ElementDataArray is a {}, not a dict: {}")
                                                   .format(tag, type_name(record), form));
        if (!pyops::contains(record.attr("keys")(), "SectionLabel")) continue;
        py::object labels = record[py::str("SectionLabel")];
        py::object values = pyops::attribute_or_none(labels, "values");
        if (values.is_none())
            pyops::raise(PyExc_AttributeError,
                         py::str("DrawModel: the SectionLabel of element {} in ElementDataArray is "
                                 "{!r}, not a mapping of names to texts: {}")
                             .format(tag, labels, form));
        for (py::handle text : pyops::read_items(pyops::call_back(values)))
            if (!PyUnicode_Check(text.ptr()))
                pyops::raise(
                    PyExc_TypeError,
                    py::str("DrawModel: the SectionLabel of element {} in ElementDataArray holds "
                            "{!r}, and a section label is made of texts: {}")
                        .format(tag, text, form));
    }
}

ModelLabels::ModelLabels(const ModelView& v, Artists& art) : art_(art) {
    // Every look is made here, before anything is drawn, so a size or colour matplotlib cannot
    // read stops the drawing with nothing drawn.
    const ModelViewOptions& o = v.o;
    nodeTags_ = is_one_of(o.AnnotateSwitch, {"All", "all", "Nodes", "nodes"});
    elementTags_ = tags_elements(o.AnnotateSwitch);
    listedNodes_ = !nodeTags_ && PyList_CheckExact(o.AnnotateSwitch.ptr()) &&
                   pyops::eq(item(o.AnnotateSwitch, 0), py::str("node"));
    if (v.modeShape && nodeTags_ && form_of(v.Dim) == Form::Two) end_tag_styles(v);
    for (int k = 0; k < 3; ++k) {
        const py::object& shown = o.*kLocalAxes[k];
        if (pyops::eq(shown, py::bool_(false))) continue;
        ColourFormat look = colour_format(shown, "DrawModel", option_name(kLocalAxes[k]));
        look.keywords["linewidth"] = v.modelLineWidth;
        localAxis_[k] = art.line_style(look.fmt, look.keywords);
        // Each axis runs localAxisLength along a direction component, a float.
        if (form_of(v.Dim) == Form::Three) py::float_(0.0) * o.localAxisLength;
    }
    label_styles(
        elementTag_, art,
        py::dict("c"_a = "b", "verticalalignment"_a = "bottom", "size"_a = o.ElementTagFontSize));
    label_styles(
        nodeAbove_, art,
        py::dict("c"_a = "r", "verticalalignment"_a = "bottom", "size"_a = o.NodeTagFontSize));
    label_styles(
        nodeBelow_, art,
        py::dict("c"_a = "r", "verticalalignment"_a = "top", "size"_a = o.NodeTagFontSize));
    // The section labels' looks follow from the elements met; their size is checked now.
    if (elementTags_) check_font_size(o.SectionLabelFontSize);
}

void ModelLabels::element(const ModelView& v, const ElementLine& e) {
    if (e.form == Form::Two && v.modeShape && nodeTags_) displaced_end_tags(v, e);
    if (e.form == Form::Three) local_axes(v, e);
    if (elementTags_) {
        element_tag(e);
        section_label(v, e);
    }
}

// Node I's tag in red above its displaced end (offsets included), node J's in blue below its own.
void ModelLabels::displaced_end_tags(const ModelView& v, const ElementLine& e) {
    if (!endI_) end_tag_styles(v);
    art_.annotation(endI_, e.nodeI, list_of(e.xId, e.yId));
    art_.annotation(endJ_, e.nodeJ, list_of(e.xJd, e.yJd));
}

// The displaced ends' tags take int() of the font size: the fraction of a float is dropped.
void ModelLabels::end_tag_styles(const ModelView& v) {
    py::int_ size(v.o.NodeTagFontSize);
    endI_ = art_.annotation_style(
        py::dict("c"_a = "r", "verticalalignment"_a = "bottom", "size"_a = size));
    endJ_ = art_.annotation_style(
        py::dict("c"_a = "b", "verticalalignment"_a = "top", "size"_a = size));
}

// From the mid-point, localAxisLength along each local axis the element reports; an element that
// answers an empty list has none.
void ModelLabels::local_axes(const ModelView& v, const ElementLine& e) {
    static const char* const kAxes[3] = {"xaxis", "yaxis", "zaxis"};
    const py::object& L = v.o.localAxisLength;
    for (int k = 0; k < 3; ++k) {
        if (!localAxis_[k]) continue;
        py::object axis = v.model->ops().eleResponse(e.tag, kAxes[k]);
        if (py::len(axis) == 0) continue;
        py::object w = v.transformAxes3D(axis, v.VerticalAxis);
        py::list ends[3];
        for (int d = 0; d < 3; ++d) {
            py::object m = item(e.mid, d);
            ends[d] = list_of(m, m + item(w, d) * L);
        }
        art_.line(localAxis_[k], ends[0], ends[1], ends[2], py::handle());
    }
}

void ModelLabels::element_tag(const ElementLine& e) { place(e.form, e.tag, e.mid, elementTag_); }

// The values of the record's SectionLabel mapping joined with ",", below the mid-point; centred
// under a horizontal element (always in 1-D).
void ModelLabels::section_label(const ModelView& v, const ElementLine& e) {
    const py::object& records = v.o.ElementDataArray;
    if (!pyops::contains(records.attr("keys")(), e.tag)) return;
    py::object record = records[e.tag];
    if (!pyops::contains(record.attr("keys")(), "SectionLabel")) return;
    py::object text = py::str(",").attr("join")(
        pyops::read_list(pyops::call_back(record[py::str("SectionLabel")].attr("values"))));
    const bool level = e.form == Form::One || pyops::eq(e.yI, e.yJ);
    Artists::StyleRef(&look)[2] = sectionLabel_[level];
    if (!look[0]) {
        label_styles(look, art_,
                     py::dict("c"_a = "m", "verticalalignment"_a = "top",
                              "horizontalalignment"_a = level ? "center" : "left",
                              "size"_a = v.o.SectionLabelFontSize));
    }
    place(e.form, text, e.mid, look);
}

void ModelLabels::nodes(const ModelView& v) {
    if (nodeTags_) tag_nodes(v);
    else if (listedNodes_) tag_listed_nodes(v);
}

// Every node tagged above its point, except that a node at the place of one tagged before is
// tagged below it. The places are kept as tuples: tuple == and hash agree with list ==.
void ModelLabels::tag_nodes(const ModelView& v) {
    const Form form = form_of(v.Dim);
    py::set done;
    for (py::handle tag : pyops::read_items(v.model->node_tags())) {
        py::object c = v.model->nodeCoord(tag);
        const py::tuple key = pyops::read_tuple(c);
        const bool again = done.contains(key);
        place_node(form, tag, form == Form::Three ? v.transformAxes3D(c, v.VerticalAxis) : c,
                   again ? nodeBelow_ : nodeAbove_);
        done.add(key);
    }
    hold_tagged();
}

// ["node", tag, ...]: the listed tags that are nodes of the model, each time it is listed.
void ModelLabels::tag_listed_nodes(const ModelView& v) {
    const Form form = form_of(v.Dim);
    const py::object& all = v.model->node_tags();
    for (py::handle tag : pyops::read_items(v.o.AnnotateSwitch)) {
        // OpenSees is asked with the model's own tag, which equals the listed one (a numpy
        // integer, say, that OpenSees cannot read); the label is the item as listed.
        py::object node;
        for (py::handle t : pyops::read_items(all))
            if (pyops::eq(t, tag)) {
                node = py::reinterpret_borrow<py::object>(t);
                break;
            }
        if (!node) continue;
        py::object c = v.model->nodeCoord(node);
        place_node(form, tag, form == Form::Three ? v.transformAxes3D(c, v.VerticalAxis) : c,
                   nodeAbove_);
    }
    hold_tagged();
}

// The tagged nodes inside the view: a node that no element line reaches (a quad's, a free one's)
// would otherwise carry its tag outside the limits.
void ModelLabels::hold_tagged() {
    if (tagged_[0].empty()) return;
    art_.take_in(tagged_[0], tagged_[1],
                 tagged_[2].size() == tagged_[0].size() ? tagged_[2] : py::list());
}

void ModelLabels::place(Form form, py::handle label, py::handle point,
                        const Artists::StyleRef (&style)[2]) const {
    switch (form) {
        case Form::Three:
            art_.text(style[1], item(point, 0), item(point, 1), item(point, 2), label, py::dict());
            break;
        case Form::One:
            art_.annotation(style[0], label, list_of(item(point, 0), py::int_(0)));
            break;
        case Form::Two:
            art_.annotation(style[0], label, list_of(item(point, 0), item(point, 1)));
            break;
    }
}

void ModelLabels::place_node(Form form, py::handle tag, py::handle point,
                             const Artists::StyleRef (&style)[2]) {
    place(form, tag, point, style);
    tagged_[0].append(item(point, 0));
    tagged_[1].append(form == Form::One ? py::object(py::int_(0)) : item(point, 1));
    if (form == Form::Three) tagged_[2].append(item(point, 2));
}

}  // namespace rv::views
