// The deformed-shape view (drawDeformedShape) and its second name (DrawDeformedShape): every
// two-node element as a grey line between its nodes and a line between the nodes moved by
// ampFactor times their displacements, in 1-D, 2-D or 3-D, into a figure of its own or the
// caller's.
#include "common/deps/artists.h"
#include "common/deps/figure.h"
#include "common/deps/pyplot.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/drawing_options.h"
#include "common/shared/view_context.h"
#include "views/views.h"

#include <array>
#include <optional>

using namespace pybind11::literals;

namespace rv::views {

namespace {

using pyops::item;
using pyops::list_of;

// The options this view reads, in reading order; it sets no defaults of its own.
// clang-format off
#define RV_DEFORMED_SHAPE_OPTIONS(read, late)                                                 \
    read(TitleAppend) read(setAspectRatio) read(Title) read(linecolor) read(linewidth)        \
    read(undeformedLineWidth) read(drawUndeformed) read(FigAx) read(lineLabel) read(figSizeH) \
    read(figSizeV) read(DPI) read(showFig) read(SupTitle) read(SupTitleY) read(showAxes)      \
    read(SupTitleFontSize) read(TitleFontSize) read(VerticalAxis) read(AxisLabelFontSize)     \
    read(tickFontSize) read(ViewAngle) read(AnnotateSwitch) read(NodeTagFontSize)             \
    read(OpenSeesPyPath)
// clang-format on
struct DeformedShapeOptions {
    RV_OPTIONS(DeformedShapeOptions, RV_DEFORMED_SHAPE_OPTIONS)
};

// What the view calls on axes given in FigAx (removePlotBorder reads their spines).
constexpr const char* kAxesCalls[] = {"plot",       "annotate",    "set_aspect",
                                      "axis",       "set_title",   "set_xlabel",
                                      "set_ylabel", "tick_params", "spines"};

class DeformedShape {
public:
    DeformedShape(py::object ampFactor, py::object kwargs)
        : a_(std::move(ampFactor)),
          plt_(),
          transformAxes3D_(sibling("transformAxes3D")),
          transformAxes3DTitles_(sibling("transformAxes3DTitles")),
          set_aspect_equal_3d_(sibling("set_aspect_equal_3d")),
          removePlotBorder_(sibling("removePlotBorder")),
          opts_("drawDeformedShape", std::move(kwargs)) {
        opts_.read(o_);
    }

    void draw() {
        model_ = std::make_unique<ViewContext>(ViewContext::load(o_.OpenSeesPyPath));
        Dim_ = model_->dimension("drawDeformedShape");
        threeD_ = Dim_[0] == '3';
        // Every option that could stop the drawing is read before a figure is made or the caller's
        // axes are touched.
        verticalAxis_ = vertical_axis("drawDeformedShape", o_.VerticalAxis);
        if (threeD_) viewAngles_ = view_angles("drawDeformedShape", o_.ViewAngle);
        lineColour_ = colour_format(o_.linecolor, "drawDeformedShape", "linecolor");
        warn_unread_annotate_switch("drawDeformedShape", o_.AnnotateSwitch);
        // ampFactor times a displacement component, as every displaced point takes it: what cannot
        // be multiplied is refused before anything is drawn.
        refuse_complex_amplitude(a_, "ampFactor");
        static_cast<void>(a_ * py::float_(0.0));
        finishing_checks();
        open();
        art_.emplace(ax_);
        // Every look made before the first line: a colour, width or size matplotlib cannot read
        // stops the drawing with nothing drawn.
        deformed_looks();
        const bool undeformed = pyops::truthy(o_.drawUndeformed), tags = tags_nodes();
        Artists::StyleRef grey, tag;
        if (undeformed)
            grey = art_->line_style("dimgrey", py::dict("linewidth"_a = o_.undeformedLineWidth));
        if (tags) {
            const py::dict tagStyle("c"_a = "r", "verticalalignment"_a = "bottom",
                                    "size"_a = o_.NodeTagFontSize);
            tag = threeD_ ? art_->text_style(tagStyle) : art_->annotation_style(tagStyle);
        }
        if (undeformed) undeformed_pass(grey);
        deformed_pass();
        if (tags) node_tags(tag);
        art_->finish();
        leftOut_.warn("drawDeformedShape");
        finish();
    }

private:
    // What the finish reads of the options, read before anything is drawn: its switches, the title
    // (the default names the factor as Python writes it: "Deformed Shape 2.5x"; always "Title
    // TitleAppend", with no TitleAppend ending in a blank) and the font sizes.
    void finishing_checks() {
        finish_ = finish_switches(o_.setAspectRatio, o_.showAxes, o_.SupTitle, o_.SupTitleFontSize);
        py::object Title = o_.Title;
        if (pyops::eq(Title, py::str("")))
            Title = py::str("Deformed Shape ") + py::str(a_) + py::str("x");
        title_ = Title + py::str(" ") + o_.TitleAppend;
        for (const py::object* size : {&o_.TitleFontSize, &o_.AxisLabelFontSize, &o_.tickFontSize})
            check_font_size(*size);
    }

    // A figure of its own ("DeformedShape" + a number no open figure has), or the caller's.
    void open() {
        const FigureLook look = model_figure_look(plt_, o_.figSizeH, o_.figSizeV, o_.DPI, threeD_);
        const OpenedFigure drawing = plt_.open(o_.FigAx, py::str("DeformedShape"), look,
                                               {"drawDeformedShape", kAxesCalls, Dim_});
        ownFigure_ = drawing.own;
        fig_ = drawing.figure;
        ax_ = drawing.ax;
        closes_.watch(drawing);
        shown_ = ownFigure_ && pyops::truthy(o_.showFig);
    }

    // The element's two node tags, or an empty object when it has another number of nodes.
    py::object two_nodes(py::handle tag) {
        py::object nodes = model_->eleNodes(tag);
        return py::len(nodes) == 2 ? nodes : py::object();
    }

    py::object displayed(py::handle v) const { return transformAxes3D_(v, verticalAxis_); }

    // Node I's coordinate count chooses the form of both lines: 1, 2, or (any other count) 3-D.
    void undeformed_pass(const Artists::StyleRef& grey) {
        Artists& art = *art_;
        for (py::handle tag : pyops::read_items(model_->element_tags())) {
            py::object nodes = two_nodes(tag);
            if (!nodes) continue;
            py::object cI = model_->nodeCoord(item(nodes, 0)),
                       cJ = model_->nodeCoord(item(nodes, 1));
            switch (py::len(cI)) {
                case 1:
                    art.segment(grey, item(cI, 0), item(cJ, 0), zero_, zero_);
                    break;
                case 2:
                    art.segment(grey, item(cI, 0), item(cJ, 0), item(cI, 1), item(cJ, 1));
                    break;
                default: {
                    py::object tI = displayed(cI), tJ = displayed(cJ);
                    art.segment(grey, item(tI, 0), item(tJ, 0), item(tI, 1), item(tJ, 1),
                                item(tI, 2), item(tJ, 2), py::handle());
                }
            }
        }
    }

    // coordinate[k] + ampFactor * displacement[k] of end I or J.
    py::object moved(py::handle c, py::handle d, long long k) const {
        return item(c, k) + a_ * item(d, k);
    }

    void deformed_pass() {
        Artists& art = *art_;
        Artists::StyleRef(&looks)[2][2] = looks_;
        long long counted = 0;
        for (py::handle tag : pyops::read_items(model_->element_tags())) {
            py::object nodes = model_->eleNodes(tag);
            py::object type = model_->eleType(tag);
            const bool spring = is_zero_length_type(type);
            if (py::len(nodes) != 2) {
                leftOut_.add(type, "the deformed shape draws elements of two nodes only");
                continue;
            }
            const bool first = ++counted == 1;
            const Artists::StyleRef& look = looks[spring][first];
            py::object I = item(nodes, 0), J = item(nodes, 1);
            py::object cI = model_->nodeCoord(I), cJ = model_->nodeCoord(J);
            py::object dI = model_->nodeDisp(I), dJ = model_->nodeDisp(J);
            switch (py::len(cI)) {
                case 1:
                    art.segment(look, moved(cI, dI, 0), moved(cJ, dJ, 0), zero_, zero_);
                    break;
                case 2:
                    art.segment(look, moved(cI, dI, 0), moved(cJ, dJ, 0), moved(cI, dI, 1),
                                moved(cJ, dJ, 1));
                    break;
                default: {
                    // Only the translations are read: the mapped lists' items 0 to 2.
                    py::object tI = displayed(cI), tJ = displayed(cJ), uI = displayed(dI),
                               uJ = displayed(dJ);
                    art.segment(look, moved(tI, uI, 0), moved(tJ, uJ, 0), moved(tI, uI, 1),
                                moved(tJ, uJ, 1), moved(tI, uI, 2), moved(tJ, uJ, 2), py::handle());
                }
            }
        }
    }

    // The deformed lines' looks by [zero-length][first]: zero-length elements in green, the others
    // in linecolor (as plot takes it: a format, or a colour tuple as the color keyword); the first
    // two-node element's line carries lineLabel, and the view draws no legend.
    void deformed_looks() {
        Artists& art = *art_;
        for (int first = 0; first < 2; ++first) {
            py::dict kw("linewidth"_a = o_.linewidth);
            if (first) kw["label"] = o_.lineLabel;
            looks_[1][first] = art.line_style("green", kw);
            py::dict coloured;
            for (auto item : lineColour_.keywords) coloured[item.first] = item.second;
            for (auto item : kw) coloured[item.first] = item.second;
            looks_[0][first] = art.line_style(lineColour_.fmt, coloured);
        }
    }

    bool tags_nodes() const {
        for (const char* text : {"All", "all", "Nodes", "nodes"})
            if (pyops::eq(o_.AnnotateSwitch, py::str(text))) return true;
        return false;
    }

    // Each node's tag at its displaced point, in the model's dimension.
    void node_tags(const Artists::StyleRef& look) {
        // The tags' places, so the limits hold every tagged node (one no element reaches, too).
        py::list xs, ys, zs;
        for (py::handle tag : pyops::read_items(model_->node_tags())) {
            py::object c = model_->nodeCoord(tag), d = model_->nodeDisp(tag);
            const auto n = static_cast<long long>(py::len(c));
            py::list p(n);
            for (long long k = 0; k < n; ++k)
                p[static_cast<std::size_t>(k)] = item(c, k) + a_ * item(d, k);
            if (threeD_) {
                py::object t = displayed(p);
                py::object x = item(t, 0), y = item(t, 1), z = item(t, 2);
                art_->text(look, x, y, z, tag, py::dict());
                xs.append(x), ys.append(y), zs.append(z);
            } else {
                py::object x = item(p, 0),
                           y = Dim_[0] == '1' ? py::object(py::int_(0)) : item(p, 1);
                art_->annotation(look, tag, list_of(x, y));
                xs.append(x), ys.append(y);
            }
        }
        art_->take_in(xs, ys, zs);  // zs holds values in 3-D only
    }

    void finish() {
        if (finish_.aspect) {
            if (threeD_) set_aspect_equal_3d_(ax_.object());
            else ax_.set_aspect("equal", "adjustable"_a = "box");
        }
        if (finish_.suptitle)
            Figure(fig_).suptitle(o_.SupTitle, "y"_a = o_.SupTitleY,
                                  "fontsize"_a = o_.SupTitleFontSize);
        auto [xTitle, yTitle, zTitle] = axis_titles(transformAxes3DTitles_, verticalAxis_, threeD_);
        ax_.set_title(title_, "fontsize"_a = o_.TitleFontSize);
        ax_.label_axes(xTitle, yTitle, zTitle, o_.AxisLabelFontSize, o_.tickFontSize, threeD_);
        removePlotBorder_(ax_.object());
        if (!finish_.axesShown) ax_.axis("off");
        // A number is the elevation alone (the azimuth stays the axes' initial one); a pair is
        // elevation and azimuth, so the default [30, 30] draws as it reads.
        if (threeD_) ax_.view_init(viewAngles_);
        if (shown_) plt_.show();
    }

    py::object a_;
    Pyplot plt_;
    py::object transformAxes3D_, transformAxes3DTitles_, set_aspect_equal_3d_, removePlotBorder_;
    DrawingOptions opts_;
    DeformedShapeOptions o_;
    std::unique_ptr<ViewContext> model_;
    const char* Dim_ = "";
    bool threeD_ = false;
    bool ownFigure_ = true;
    py::object verticalAxis_;  // VerticalAxis as "X", "Y" or "Z"
    py::tuple viewAngles_;     // view_init's arguments, in 3-D
    ColourFormat lineColour_;  // linecolor as plot takes it
    py::object title_;         // the axes title
    FinishSwitches finish_;    // the finish's switches
    bool shown_ = false;
    LeftOut leftOut_;                // elements of other than two nodes
    Artists::StyleRef looks_[2][2];  // the deformed lines': [zero-length][first]
    ClosesOnFailure closes_;         // the figure made here, if the drawing fails
    py::object fig_;
    Axes ax_;
    std::optional<Artists> art_;
    py::int_ zero_{0};  // the ordinates of a 1-D model's lines: it is drawn on y = 0
};

}  // namespace

py::object drawDeformedShape(Arguments& c) {
    auto [ampFactor] = c.args<1>();
    // The collector waits until the drawing is done (see GcPause).
    GcPause gc;
    DeformedShape(ampFactor, c.kwargs).draw();
    return py::none();
}

// The same drawing under a second name; drawDeformedShape is looked up when the call runs.
py::object DrawDeformedShape(Arguments& c) {
    auto [ampFactor] = c.args<1>();
    FrontEnd frontEnd("DrawDeformedShape");
    sibling("drawDeformedShape")(ampFactor, **c.kwargs);
    return py::none();
}

}  // namespace rv::views
