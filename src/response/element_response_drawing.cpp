// The element-response map drawn with matplotlib: the figure, every two-node element undeformed
// and deformed, a circle (a point in 3-D) per section with a value, coloured by the jet map from 0
// to the largest value, the colour bar, the "MaxAbs: " text and the finish.
#include "common/deps/artists.h"
#include "common/deps/figure.h"
#include "common/deps/pyplot.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "response/diagram_setup.h"
#include "response/element_response.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace pybind11::literals;

namespace rv::response {

namespace {

// The shift of a one-section element's circle, in radii, by the element's hinge class.
struct HingeShift {
    const char* cls;
    int sx, sy;
};
constexpr std::array<HingeShift, 4> kHingeShifts{{
    {"BeamHingeNodeI", 1, 0},
    {"BeamHingeNodeJ", -1, 0},
    {"ColumnHingeNodeI", 0, 1},
    {"ColumnHingeNodeJ", 0, -1},
}};

using pyops::item;

// The height the circles keep clear above the corner text's lower edge, in lines of its font size:
// its glyphs (a little over one) and a gap.
constexpr double kCornerTextLines = 2.0;

// What the map calls on axes given in FigAx (removePlotBorder and removeAxisLabels read their
// spines and their own axes; the colour bar is made by their figure).
constexpr const char* kAxesCalls[] = {"plot",        "add_artist", "text",       "scatter",
                                      "axis",        "set_title",  "set_xlabel", "set_ylabel",
                                      "tick_params", "spines",     "axes",       "figure"};

// A drawn section: its value, radius, colour-map input, centre, own position and number.
struct Marker {
    py::object value, amped, normalized, x, y, z, n;
};

class PyplotElementResponseDrawing final : public ElementResponseDrawing {
public:
    void open(ElementResponseMap& m) override {
        const ElementResponseOptions& o = m.o;
        // The font sizes of the texts, the colour bar and the finish, before anything is drawn.
        // Its switches, told true or false before anything is drawn.
        endsOnly_ = pyops::truthy(o.ShowEndsOnly);
        sectionTags_ = pyops::truthy(o.showSectionTag);
        extremes_ = pyops::truthy(o.showMinMax);
        finish_ = finish_switches(o.setAspectRatio, o.showAxes, o.SupTitle, o.SupTitleFontSize);
        for (const py::object* size : {&o.TitleFontSize, &o.AxisLabelFontSize, &o.tickFontSize})
            check_font_size(*size);
        const FigureLook look =
            model_figure_look(plt_, o.figSizeH, o.figSizeV, o.DPI, m.dim == Dim::Three);
        const char* dimension = m.dim == Dim::Three ? "3D" : m.dim == Dim::Two ? "2D" : "1D";
        const OpenedFigure drawing = plt_.open(o.FigAx, o.ResponseQuantity + py::str("_"), look,
                                               {"DrawElementResponse", kAxesCalls, dimension});
        fig_ = drawing.figure;
        ax_ = drawing.ax;
        ownFigure_ = drawing.own;
        closes_.watch(drawing);
        shown_ = ownFigure_ && pyops::truthy(o.showFig);
    }

    void draw(ElementResponseMap& m) override {
        threeD_ = m.dim == Dim::Three;
        transformAxes3D_ = sibling("transformAxes3D");
        art_.emplace(ax_);
        undeformed_ = art_->line_style("grey", py::dict("linewidth"_a = 0.5, "zorder"_a = 1));
        deformed_ = art_->line_style("blue", py::dict("linewidth"_a = 1, "zorder"_a = 2));
        for (const ElementSections& e : m.elements) element(m, e);
        markers(m);
        art_->finish();
        clear_the_corner();
        m.say_omissions();
        finish(m);
    }

private:
    // One element: its two lines and the place of each drawn section.
    void element(ElementResponseMap& m, const ElementSections& e) {
        const ElementResponseOptions& o = m.o;
        py::int_ zero(0);
        // Offsets: none, or the answer's first three items (a shorter answer padded with 0).
        const Py_ssize_t nOffsets = py::len(e.offsets);
        py::object X0 = nOffsets > 0 ? item(e.offsets, 0) : py::object(zero);
        py::object Y0 = nOffsets > 1 ? item(e.offsets, 1) : py::object(zero);
        py::object Z0 = nOffsets > 2 ? item(e.offsets, 2) : py::object(zero);
        if (py::len(e.nodes) != 2) {
            m.leftOut.add(e.type, "the response map draws elements of two nodes only");
            return;
        }
        py::object I = item(e.nodes, 0), J = item(e.nodes, 1);
        py::object cI = m.model->nodeCoord(I), cJ = m.model->nodeCoord(J);
        py::object dI = m.model->nodeDisp(I), dJ = m.model->nodeDisp(J);

        // Ends as drawn, x y z; a 1-D model lies on y = 0.
        std::array<py::object, 3> pI, pJ, uI, uJ;
        const char* form = dimension_of(cI);
        const int count = form[0] == '1' ? 1 : form[0] == '2' ? 2 : 3;
        if (count == 3) {
            threeD_ = true;
            cI = transformAxes3D_(cI, o.VerticalAxis);
            cJ = transformAxes3D_(cJ, o.VerticalAxis);
            dI = transformAxes3D_(dI, o.VerticalAxis);
            dJ = transformAxes3D_(dJ, o.VerticalAxis);
        }
        for (int k = 0; k < 3; ++k) {
            const bool given = k < count;
            pI[k] = given ? item(cI, k) : py::object(zero);
            pJ[k] = given ? item(cJ, k) : py::object(zero);
            uI[k] = given ? item(dI, k) : py::object(zero);
            uJ[k] = given ? item(dJ, k) : py::object(zero);
        }
        const py::object& amp = o.ampFactorDefo;
        std::array<py::object, 3> qI, qJ;  // deformed ends
        for (int k = 0; k < 3; ++k) {
            qI[k] = pI[k] + amp * uI[k];
            qJ[k] = pJ[k] + amp * uJ[k];
        }
        // The length between the undeformed ends.
        py::object L;
        if (count == 1) {
            L = pyops::abs(pJ[0] - pI[0]);
        } else {
            py::int_ two(2);
            py::object sum = pyops::pow(pJ[0] - pI[0], two) + pyops::pow(pJ[1] - pI[1], two);
            if (count == 3) sum = sum + pyops::pow(pJ[2] - pI[2], two);
            L = math_.sqrt(sum);
        }

        if (count == 3) {
            art_->segment(undeformed_, pI[0], pJ[0], pI[1], pJ[1], pI[2], pJ[2], py::handle());
            art_->segment(deformed_, qI[0], qJ[0], qI[1], qJ[1], qI[2], qJ[2], py::handle());
        } else {
            art_->segment(undeformed_, pI[0], pJ[0], pI[1], pJ[1]);
            art_->segment(deformed_, qI[0], qJ[0], qI[1], qJ[1]);
        }

        // Direction ratios of the deformed member, worked out when a section needs them.
        std::array<py::object, 3> dir;
        auto direction = [&] {
            if (!dir[0])
                for (int k = 0; k < 3; ++k) dir[k] = (qJ[k] - qI[k]) / L;
        };
        const bool ends = endsOnly_;
        const bool oneSection = e.Nsections == 1;
        std::array<py::object, 2> shift;  // a hinge class's shift, or none
        bool classified = false;
        for (const SectionValue& s : e.sections) {
            if (ends && s.n != 1 && s.n != e.Nsections) continue;
            // A diverged section draws nothing; the extremes text says so.
            if (pyops::is_nan(s.value)) {
                if (!nan_) nan_ = s.value;
                continue;
            }
            if (pyops::lt(m.scale, zero)) continue;
            Marker k;
            k.value = s.value;
            k.amped = s.value * m.scale;
            k.normalized = s.value / m.maxQuantity;
            k.n = py::int_(s.n);
            const py::object& loc = s.loc;
            py::object cx, cy, cz;  // the cross: the section's own place
            if (oneSection) {
                if (!classified) {
                    classified = true;
                    shift = hinge_shift(o.ElementClassMap, e.tag);
                }
                if (shift[0]) {
                    // Along the member, as for several sections; a zero-length hinge keeps its
                    // node.
                    std::array<py::object, 3> along{zero, zero, zero};
                    if (!pyops::eq(L, zero)) {
                        direction();
                        for (int i = 0; i < 3; ++i) along[i] = loc * dir[i];
                    }
                    cx = qI[0] + along[0] + X0;
                    cy = qI[1] + along[1] + Y0;
                    k.x = qI[0] + (along[0] + shift[0] * k.amped) + X0;
                    k.y = qI[1] + (along[1] + shift[1] * k.amped) + Y0;
                    if (threeD_) {
                        cz = qI[2] + along[2] + Z0;
                        k.z = qI[2] + along[2] + py::int_(10) * k.amped;
                    }
                } else {
                    cx = k.x = qI[0] + X0;
                    cy = k.y = qI[1] + Y0;
                    if (threeD_) cz = k.z = qI[2];
                }
            } else {
                // An end section's circle lies inside the member, touching the section's place.
                py::object r = loc / L;
                int side = pyops::lt(r, py::float_(0.1))   ? 1
                           : pyops::gt(r, py::float_(0.9)) ? -1
                                                           : 0;
                py::object c = loc + py::int_(side) * k.amped;
                direction();
                cx = qI[0] + loc * dir[0] + X0 + (Y0 + Z0) * dir[0];
                cy = qI[1] + loc * dir[1] + Y0 + (X0 + Z0) * dir[1];
                k.x = qI[0] + c * dir[0] + X0 + (Y0 + Z0) * dir[0];
                k.y = qI[1] + c * dir[1] + Y0 + (X0 + Z0) * dir[1];
                if (threeD_) {
                    cz = qI[2] + loc * dir[2] + Z0 + (X0 + Y0) * dir[2];
                    k.z = qI[2] + c * dir[2] + Z0 + (X0 + Y0) * dir[2];
                }
            }
            crossX_.append(cx);
            crossY_.append(cy);
            if (threeD_) crossZ_.append(cz);
            centreX_.append(k.x);
            centreY_.append(k.y);
            if (threeD_) centreZ_.append(k.z);
            values_.append(k.value);
            markers_.push_back(std::move(k));
        }
    }

    // The shift (sx, sy) of a one-section element's class; none when the map names no class for it.
    static std::array<py::object, 2> hinge_shift(const py::object& map, const py::object& tag) {
        const bool byDivisor = pyops::contains(map, "DnElementClass");
        if (!byDivisor && !pyops::contains(map, tag)) return {};
        py::object cls;
        if (byDivisor) {
            // The element's key is int(tag / divisor); its class the last key whose entry is that
            // key.
            py::object key = py::int_(tag / map[py::str("DnElementClass")]);
            cls = py::str("None");
            for (py::handle k : pyops::read_items(map))
                if (pyops::eq(map[k], key)) cls = py::reinterpret_borrow<py::object>(k);
        } else {
            cls = map[tag];
        }
        for (const HingeShift& h : kHingeShifts)
            if (pyops::eq(cls, py::str(h.cls))) return {py::int_(h.sx), py::int_(h.sy)};
        return {py::int_(0), py::int_(0)};
    }

    // Crosses, markers, section numbers, colour bar and the "MaxAbs: " text, which
    // reads nan when any section that would be drawn has diverged.
    void markers(const ElementResponseMap& m) {
        if (!markers_.empty()) marks_and_colour_bar(m);
        if ((markers_.empty() && !nan_) || !extremes_) return;
        py::object largest = nan_ ? nan_ : sibling("round_to_N")(builtins().max(values_), 4);
        py::object t = py::str("MaxAbs: ") + py::str(largest);
        const Artists::StyleRef look = art_->text_style(extremes_style(ax_, m.o.tickFontSize));
        cornerText_ =
            art_->text(look, py::float_(kExtremesCorner.x), py::float_(kExtremesCorner.y), t);
    }

    // The "MaxAbs: " text stands in the lower left corner of the axes, where the circles at a
    // frame's bases would cover it. Once the limits hold every circle, they take in one point more,
    // below the lowest circle, far enough that the view, which follows the data with the axes'
    // margins (and with axis("equal") only widens a range about its middle), keeps every circle
    // above the text's line.
    void clear_the_corner() {
        if (threeD_ || !cornerText_ || !std::isfinite(circleBottom_) || !ax_.is_matplotlibs())
            return;
        const auto [low, high] = ax_.data_y_bounds();
        const double margin = ax_.y_margin(), height = ax_.height_in_points();
        const double fontSize = convert::to_double(cornerText_.attr("get_fontsize")());
        // the fraction of the view's height that the circles keep clear of, from its lower edge
        const double band = kExtremesCorner.y + kCornerTextLines * fontSize / height;
        const double B = band * (1.0 + 2.0 * margin), range = high - low;
        // With the data from low - drop to high, the lowest circle stands (its height above low
        // + drop + margin x the range) over the view's height, (range + drop) x (1 + 2 margin).
        const double drop = (range * (B - margin) - (circleBottom_ - low)) / (1.0 + margin - B);
        if (!(drop > 0.0) || !std::isfinite(drop) || !(1.0 + margin - B > 0.0)) return;
        py::list x, y;
        x.append(py::float_(circleLeft_));
        y.append(py::float_(low - drop));
        art_->take_in(x, y);
        art_->finish();
    }

    void marks_and_colour_bar(const ElementResponseMap& m) {
        const ElementResponseOptions& o = m.o;
        Artists& art = *art_;
        const Artists::StyleRef cross = art.line_style("kx", py::dict("markersize"_a = 0.75));
        if (threeD_) art.line(cross, crossX_, crossY_, crossZ_, py::handle());
        else art.line(cross, crossX_, crossY_);

        std::vector<py::object> normalized;
        normalized.reserve(markers_.size());
        for (const Marker& k : markers_) normalized.push_back(k.normalized);
        const std::vector<py::object> colours = map_colours(plt_.colormap("jet"), normalized);
        py::object Circle = plt_.Circle();
        const bool tags = sectionTags_;
        const Artists::StyleRef tag = art.text_style(
            py::dict("fontsize"_a = o.tickFontSize, "verticalalignment"_a = "top",
                     "horizontalalignment"_a = "left", "c"_a = "navy", "zorder"_a = 3));
        py::str dot(".");
        for (std::size_t i = 0; i < markers_.size(); ++i) {
            const Marker& k = markers_[i];
            const py::object& colour = colours[i];
            if (threeD_) {
                art.scatter_3d(k.x, k.y, k.z, dot,
                               py::dict("color"_a = colour, "s"_a = k.amped, "zorder"_a = 7));
            } else {
                art.add_patch_artist(Circle(py::make_tuple(k.x, k.y), k.amped, "color"_a = colour,
                                            "fill"_a = true, "linewidth"_a = 0.5, "zorder"_a = 7));
                add_corners(k);
            }
            if (!tags) continue;
            if (threeD_) art.text(tag, k.x, k.y, k.z, k.n, py::dict());
            else art.text(tag, k.x, k.y, k.n);
        }

        // A circle joins the axes as add_artist adds it, without the limits: they take in its
        // corners, so the view holds it whole (a hinge's circle at a frame's base lay half below).
        art.take_in(cornerX_, cornerY_);

        // The colour bar's source: invisible points normalised as the circles are, 0 to the
        // largest, at the markers' centres (in 3-D too, so they widen no limit). Their colours come
        // from `c` alone.
        py::dict sourceStyle("s"_a = 0, "c"_a = values_, "cmap"_a = "jet", "vmin"_a = 0,
                             "vmax"_a = m.maxQuantity);
        py::object source =
            threeD_ ? art.scatter_3d(centreX_, centreY_, centreZ_, py::handle(), sourceStyle)
                    : art.scatter(centreX_, centreY_, sourceStyle);
        py::object bar = ax_.colorbar(source, "aspect"_a = 50, "orientation"_a = "horizontal");
        py::object label = py::str("Element ") + o.ResponseQuantity + py::str(" ") + m.Action;
        if (pyops::contains(o.ResponseQuantity, "LimitStates"))
            label = label + py::str(" LS") + py::str(m.labelIndex + py::int_(1));
        bar.attr("set_label")(label, "fontsize"_a = o.AxisLabelFontSize);
        const Axes barAx(bar.attr("ax"));
        barAx.tick_params("labelsize"_a = o.tickFontSize);
        for (py::handle t : pyops::read_items(barAx.ticklabels("y")))
            t.attr("set_fontsize")(o.tickFontSize);
    }

    // The corners (x - r, y - r) and (x + r, y + r) of a drawn circle, and the lowest bottom.
    void add_corners(const Marker& k) {
        py::object bottom = k.y - k.amped;
        cornerX_.append(k.x - k.amped);
        cornerY_.append(bottom);
        cornerX_.append(k.x + k.amped);
        cornerY_.append(k.y + k.amped);
        const double b = convert::to_double(bottom);
        if (b < circleBottom_) {
            circleBottom_ = b;
            circleLeft_ = convert::to_double(k.x);
        }
    }

    // Aspect, axes, titles and view, then a figure of its own shown.
    void finish(ElementResponseMap& m) {
        const ElementResponseOptions& o = m.o;
        if (finish_.aspect) {
            if (threeD_) sibling("set_aspect_equal_3d")(ax_.object());
            else ax_.axis("equal");
        }
        if (!finish_.axesShown) ax_.axis("off");
        if (finish_.suptitle)
            Figure(fig_).suptitle(o.SupTitle, "y"_a = o.SupTitleY,
                                  "fontsize"_a = o.SupTitleFontSize);
        auto [xTitle, yTitle, zTitle] = axis_titles(
            threeD_ ? sibling("transformAxes3DTitles") : py::object(), o.VerticalAxis, threeD_);
        ax_.set_title(o.Title, "fontsize"_a = o.TitleFontSize);
        ax_.label_axes(xTitle, yTitle, zTitle, o.AxisLabelFontSize, o.tickFontSize, threeD_);
        py::object removeAxisLabels = sibling("removeAxisLabels");
        removeAxisLabels(ax_.object(), "x");
        removeAxisLabels(ax_.object(), "y");
        if (threeD_) removeAxisLabels(ax_.object(), "z");
        sibling("removePlotBorder")(ax_.object());
        if (threeD_)
            ax_.view_init(m.dim == Dim::Three ? m.viewAngles
                                              : view_angles("DrawElementResponse", m.o.ViewAngle));
        if (shown_) plt_.show();
    }

    Pyplot plt_;
    Math math_;
    ClosesOnFailure closes_;  // the figure made here, if the drawing fails
    py::object fig_;
    Axes ax_;
    bool ownFigure_ = true;
    bool threeD_ = false;
    // The switches, told once before anything is drawn.
    bool endsOnly_ = false, sectionTags_ = false, extremes_ = true, shown_ = false;
    FinishSwitches finish_;
    py::object transformAxes3D_;
    std::optional<Artists> art_;
    Artists::StyleRef undeformed_, deformed_;
    std::vector<Marker> markers_;
    py::list crossX_, crossY_, crossZ_, centreX_, centreY_, centreZ_, values_;
    py::list cornerX_, cornerY_;  // of the circles, for the limits
    double circleBottom_ = std::numeric_limits<double>::infinity(), circleLeft_ = 0.0;
    py::object cornerText_;  // the "MaxAbs: " text, once drawn
    py::object nan_;         // the first NaN value met among the sections to draw
};

}  // namespace

std::unique_ptr<ElementResponseDrawing> pyplot_element_response_drawing() {
    return std::make_unique<PyplotElementResponseDrawing>();
}

}  // namespace rv::response
