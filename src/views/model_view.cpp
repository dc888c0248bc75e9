// DrawModel: the options, the OpenSees interface, the dimension and vertical axis, the mode-shape
// data, and the walks over nodes and two-node elements that work out every point drawn.
#include "views/model_view.h"

#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "views/views.h"

#include <array>
#include <optional>

namespace rv::views {

namespace {

// DrawModel's own defaults, over the shared ones (its options are listed in model_view.h).
constexpr std::array<OptionDefault, 15> kDefaults{{
    {"Dim", text_value("none")},
    {"thisMode", int_value(0)},
    {"ModeAmp", int_value(100)},
    {"AnnotateSwitch", text_value("All")},
    {"marker", text_value("o")},
    {"markersize", int_value(2)},
    {"TitleFontSize", int_value(4)},
    {"SupTitleFontSize", int_value(4)},
    {"Title", text_value("Model")},
    {"TitleAppend", text_value("")},
    {"zeroLengthdXYZi", int_list(3, 0)},
    {"SpiralAmp", int_value(0)},
    {"useSpyder", flag_value(false)},
    {"usePlotly", flag_value(false)},
    {"PlotlyFig", empty_list()},
}};

using pyops::item;
using pyops::list_of;

}  // namespace

ModelView::ModelView(py::object kwargs) : opts("DrawModel", std::move(kwargs)) {
    transformAxes3D = sibling("transformAxes3D");
    set_aspect_equal_3d = sibling("set_aspect_equal_3d");
    transformAxes3DTitles = sibling("transformAxes3DTitles");
    removePlotBorder = sibling("removePlotBorder");

    // This view's own defaults, over the shared ones; the lists are new on every call.
    opts.set_defaults(kDefaults);
    // ViewAngle too, though it acts only at the end: a view angle that cannot be read is refused
    // before anything is drawn.
    opts.read(o);
    Title = o.Title;
    Dim = o.Dim;
    VerticalAxis = o.VerticalAxis;
    showFig = o.showFig;
    modelMarker = o.marker;
    modelMarkerSize = o.markersize;
}

py::object ModelView::displayed(py::handle v) const {
    if (transforms_) return transformAxes3D(v, VerticalAxis);
    return py::reinterpret_borrow<py::object>(v);
}

py::object ModelView::draw() {
    // The title names the figure and the axes.
    if (py::len(o.TitleAppend) > 0) Title = Title + py::str(" ") + o.TitleAppend;
    // OpenSees, by the OpenSeesPyPath rule.
    model = std::make_unique<ViewContext>(ViewContext::load(o.OpenSeesPyPath));
    // Where the drawing goes: the caller's plotly figure, or matplotlib.
    if (pyops::truthy(o.usePlotly)) output_ = plotly_model_output(*this);
    else output_ = pyplot_model_output();
    transforms_ = output_->transforms_3d();
    vertical_axis();
    mode_settings();
    spiral_settings();
    dimension();
    output_->open(*this);
    // A view of a positive mode shows no marks; a negative mode keeps them.
    if (pyops::gt(o.thisMode, py::int_(0))) {
        modelMarker = py::str("");
        modelMarkerSize = py::int_(0);
    }
    output_->start_walk(*this);
    if (pyops::truthy(o.DrawNodes)) node_walk();
    element_walk();
    output_->node_labels(*this);
    leftOut_.warn("DrawModel");
    return output_->finish(*this);
}

namespace {

constexpr const char* kDimForms =
    "'none', '1D', '2D' or '3D', optionally followed by the vertical axis 'X', 'Y' or 'Z' (as "
    "'3DZ')";

}  // namespace

// A trailing "X", "Y" or "Z" names the vertical axis: "3DZ" draws 3-D with Z up. Dim is one of
// the forms, or refused before anything is drawn (an empty text with the IndexError of its last
// letter).
void ModelView::vertical_axis() {
    const Py_ssize_t length = PyObject_Length(Dim.ptr());
    if (length < 0) PyErr_Clear();
    if (length == 0)
        pyops::raise(PyExc_IndexError,
                     py::str("DrawModel: Dim is empty ({!r}): give {}").format(Dim, kDimForms));
    if (!PyUnicode_Check(Dim.ptr()))
        pyops::raise(PyExc_TypeError,
                     py::str("DrawModel: Dim must be a text, {}, not {!r}").format(kDimForms, Dim));
    py::object last = Dim[py::int_(-1)];
    py::list letters;
    for (const char* letter : {"X", "Y", "Z"}) letters.append(letter);
    if (pyops::contains(letters, last)) {
        VerticalAxis = last;
        Dim = pyops::head(Dim, 2);
    }
    bool known = false;
    for (const char* form : {"none", "1D", "2D", "3D"})
        known = known || pyops::eq(Dim, py::str(form));
    if (!known)
        pyops::raise(
            PyExc_ValueError,
            py::str("DrawModel: Dim {!r} is no dimension: give {}").format(o.Dim, kDimForms));
    VerticalAxis = rv::vertical_axis("DrawModel", VerticalAxis);
}

// Line widths, and the eigenvector of mode |thisMode| at every node.
void ModelView::mode_settings() {
    modelLineWidth = py::float_(1.0);
    modeLineWidth = py::int_(1);
    // An integer of any kind (an object with __index__ too) counts as the int it stands for.
    if (PyIndex_Check(o.thisMode.ptr()) && !PySequence_Check(o.thisMode.ptr()))
        o.thisMode = convert::to_index(o.thisMode);
    modeShape = pyops::ne(o.thisMode, py::int_(0));
    // The mode number goes to OpenSees, which reads Python's own ints only (numpy's as the int
    // they stand for); a float, from arithmetic, could name another mode.
    if (modeShape && !PyIndex_Check(o.thisMode.ptr())) {
        const std::optional<py::object> number = convert::float_count(o.thisMode, "thisMode");
        pyops::raise(PyExc_TypeError,
                     py::str("DrawModel: thisMode must be a whole number, the "
                             "mode to draw (0 for none), not {!r}{}")
                         .format(number ? *number : o.thisMode, number ? ": pass round(...)" : ""));
    }
    drawsUndeformed = pyops::le(o.thisMode, py::int_(0)) || pyops::truthy(o.drawUndeformed);
    if (!modeShape) return;
    modelLineWidth = py::float_(0.25);
    mode = convert::to_index(pyops::abs(o.thisMode));
    const py::object& tags = model->node_tags();
    // OpenSees would end the process at the first node without eigenvectors.
    model->ops().require_eigenvectors(tags, mode);
    const py::object& round = builtins().round;
    py::int_ places(8);
    for (py::handle tag : pyops::read_items(tags)) {
        py::list rounded;
        for (py::handle c : pyops::read_items(model->ops().nodeEigenvector(tag, mode)))
            rounded.append(round(c, places));
        NodeEigen[tag] = rounded;
    }
    // ModeAmp times a component, as every displaced point takes it: what cannot be multiplied is
    // refused before anything is drawn.
    refuse_complex_amplitude(o.ModeAmp, "ModeAmp");
    o.ModeAmp* py::float_(0.0);
}

// The spiral glyph of zero-length elements, scaled by SpiralAmp, settled before anything is drawn.
void ModelView::spiral_settings() {
    refuse_complex_amplitude(o.SpiralAmp, "SpiralAmp");
    spiral = pyops::gt(o.SpiralAmp, py::int_(0));
    if (!spiral) return;
    py::object points = sibling("getSpiralPoints")();
    xxSpiral = item(points, 0) * o.SpiralAmp;
    yySpiral = item(points, 1) * o.SpiralAmp;
}

// The dimension of the first node, unless the caller named one; an empty domain is refused
// whatever Dim says.
void ModelView::dimension() {
    model->element_tags();
    if (pyops::eq(Dim, py::str("none"))) Dim = py::str(model->dimension("DrawModel"));
    else model->require_nodes("DrawModel");
}

// A mark at every node, and at its displaced place in a mode shape.
void ModelView::node_walk() {
    for (py::handle tag : pyops::read_items(model->node_tags())) {
        py::object c = model->nodeCoord(tag);
        const char* dim = dimension_of(c);
        Dim = py::str(dim);
        NodePoint n{py::reinterpret_borrow<py::object>(tag), Form::One, {}, {}, {}, {}, {}, {}};
        if (dim[0] == '1') {
            n.x = pyops::unpack<1>(c)[0];
            // A 1-D node is marked on y = 0 and gets no displaced mark.
            output_->node_mark(*this, n);
            continue;
        }
        py::object e = modeShape ? py::object(NodeEigen[tag]) : py::object();
        if (dim[0] == '2') {
            n.form = Form::Two;
            auto [x, y] = pyops::unpack<2>(c);
            n.x = x;
            n.y = y;
            if (drawsUndeformed) output_->node_mark(*this, n);
            if (modeShape) {
                n.xd = x + o.ModeAmp * item(e, 0);
                n.yd = y + o.ModeAmp * item(e, 1);
                output_->displaced_node_mark(*this, n);
            }
            continue;
        }
        n.form = Form::Three;
        auto [x, y, z] = pyops::unpack<3>(displayed(c));
        n.x = x;
        n.y = y;
        n.z = z;
        if (drawsUndeformed) output_->node_mark(*this, n);
        if (modeShape) {
            py::object d = displayed(list_of(item(e, 0), item(e, 1), item(e, 2)));
            n.xd = x + o.ModeAmp * item(d, 0);
            n.yd = y + o.ModeAmp * item(d, 1);
            n.zd = z + o.ModeAmp * item(d, 2);
            output_->displaced_node_mark(*this, n);
        }
    }
}

// Every element in tag order.
void ModelView::element_walk() {
    for (py::handle tag : pyops::read_items(model->element_tags())) element(tag);
}

void ModelView::element(py::handle tag) {
    // The element's nodes, type and class.
    py::object nodes = model->eleNodes(tag);
    ElementLine e;
    e.tag = py::reinterpret_borrow<py::object>(tag);
    e.type = model->eleType(tag);
    e.zeroLength = is_zero_length_type(e.type);
    if (e.zeroLength) {
        e.colour = py::str(spiral ? "magenta" : "purple");
        e.style = py::str("dashed");
        auto [dX, dY, dZ] = pyops::unpack<3>(o.zeroLengthdXYZi);
        e.dXi = dX;
        e.dYi = dY;
        e.dZi = dZ;
    } else {
        e.colour = py::str("k");
        e.style = py::str("solid");
        e.dXi = e.dYi = e.dZi = py::int_(0);
    }
    // Only two-node elements are drawn; the others are said once, after the walk.
    if (py::len(nodes) != 2) {
        leftOut_.add(e.type, "the model view draws elements of two nodes only");
        return;
    }
    // The ends; node I's coordinate count chooses the form.
    e.nodeI = item(nodes, 0);
    e.nodeJ = item(nodes, 1);
    py::object cI = model->nodeCoord(e.nodeI), cJ = model->nodeCoord(e.nodeJ);
    const char* dim = dimension_of(cI);
    Dim = py::str(dim);
    py::float_ half(0.5);
    if (dim[0] == '1') {
        e.form = Form::One;
        e.xI = pyops::unpack<1>(cI)[0];
        e.xJ = pyops::unpack<1>(cJ)[0];
        e.xIo = e.xI + e.dXi;
        e.mid.append(half * (e.xI + e.xJ));
    } else if (dim[0] == '2') {
        e.form = Form::Two;
        auto [xI, yI] = pyops::unpack<2>(cI);
        auto [xJ, yJ] = pyops::unpack<2>(cJ);
        e.xI = xI, e.yI = yI, e.xJ = xJ, e.yJ = yJ;
        e.xIo = xI + e.dXi;
        e.yIo = yI + e.dYi;
        e.mid.append(half * (xI + xJ));
        e.mid.append(half * (yI + yJ));
    } else {
        e.form = Form::Three;
        auto [xI, yI, zI] = pyops::unpack<3>(displayed(cI));
        auto [xJ, yJ, zJ] = pyops::unpack<3>(displayed(cJ));
        e.xI = xI, e.yI = yI, e.zI = zI, e.xJ = xJ, e.yJ = yJ, e.zJ = zJ;
        e.xIo = xI + e.dXi;
        e.yIo = yI + e.dYi;
        e.zIo = zI + e.dZi;
        e.mid.append(half * (xI + xJ));
        e.mid.append(half * (yI + yJ));
        e.mid.append(half * (zI + zJ));
    }
    // 12.5, 12.6 (the mid-point above), 12.7, 12.8.
    if (drawsUndeformed) output_->undeformed_line(*this, e);
    if (modeShape) {
        mode_ends(e);
        output_->mode_line(*this, e);
    }
    output_->element_labels(*this, e);
}

// The element's ends moved by ModeAmp times their eigenvector components; end I keeps its offsets.
void ModelView::mode_ends(ElementLine& e) const {
    const py::object& A = o.ModeAmp;
    py::object eI = pyops::find(NodeEigen, e.nodeI), eJ = pyops::find(NodeEigen, e.nodeJ);
    if (!eI) pyops::raise_key_error(e.nodeI);
    if (!eJ) pyops::raise_key_error(e.nodeJ);
    if (e.form == Form::Three) {
        py::object dI = displayed(list_of(item(eI, 0), item(eI, 1), item(eI, 2)));
        py::object dJ = displayed(list_of(item(eJ, 0), item(eJ, 1), item(eJ, 2)));
        e.xId = e.xI + A * item(dI, 0) + e.dXi;
        e.yId = e.yI + A * item(dI, 1) + e.dYi;
        e.zId = e.zI + A * item(dI, 2) + e.dZi;
        e.xJd = e.xJ + A * item(dJ, 0);
        e.yJd = e.yJ + A * item(dJ, 1);
        e.zJd = e.zJ + A * item(dJ, 2);
        return;
    }
    e.xId = e.xI + A * item(eI, 0) + e.dXi;
    e.xJd = e.xJ + A * item(eJ, 0);
    if (e.form == Form::Two) {
        e.yId = e.yI + A * item(eI, 1) + e.dYi;
        e.yJd = e.yJ + A * item(eJ, 1);
    }
}

py::object DrawModel(Arguments& c) {
    c.args<0>();
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    return ModelView(c.kwargs).draw();
}

}  // namespace rv::views
