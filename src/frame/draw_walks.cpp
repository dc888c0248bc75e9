// The two walks of DrawThis: every element once (members, releases, load patches, diagrams,
// deformed chords, element and section texts), then every node once (load arrows, supports,
// node tags), each drawing into the views whose figures exist.
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "frame/board.h"

#include <map>
#include <string>

using namespace pybind11::literals;

namespace rv::frame::board {

namespace {

using pyops::list_of;

// Text angle of a diagonal. A diagonal whose ends share x (a bay of width 0) stands upright,
// pointing the way it rises or falls.
py::object diagonal_angle(const Board& b, const py::object& XI, const py::object& YI,
                          const py::object& XJ, const py::object& YJ) {
    // Differences are taken J minus I, so the angle follows the member's own direction from NodeI
    // to NodeJ.
    py::object dx = XJ - XI, dy = YJ - YI;
    if (pyops::eq(dx, py::int_(0))) return py::float_(pyops::lt(dy, py::int_(0)) ? -90.0 : 90.0);
    // The angle is atan of the slope in degrees, so it lies strictly between −90 and 90. For
    // example, a diagonal from (0, 0) to (6, 3) gives atan(0.5) = 26.57°, and a falling one from
    // (0, 3) to (6, 0) gives −26.57°.
    return (b.math.atan(dy / dx) * py::int_(180)) / b.math.pi();
}

// Holds the rotation of an element's tag and section text. element_walk sets it to 0 for beams and
// 90 for every other member, then replaces it with diagonal_angle for both diagonal kinds.
struct Style {
    py::object rotation;
    bool beam;
};

// End ordinates of one diagram: beams stand their diagrams off vertically, every other member
// horizontally; moments are drawn with the opposite sign of shear and axial force.
struct Corners {
    py::object XIval, YIval, XJval, YJval;
};

Corners corners(bool moment, bool isBeam, const py::object& vI, const py::object& vJ,
                const py::object& a, const py::object& XI, const py::object& YI,
                const py::object& XJ, const py::object& YJ) {
    if (isBeam)
        return moment ? Corners{XI, YI + vI * a, XJ, YJ - vJ * a}
                      : Corners{XI, YI - vI * a, XJ, YJ + vJ * a};
    return moment ? Corners{XI - vI * a, YI, XJ + vJ * a, YJ}
                  : Corners{XI + vI * a, YI, XJ - vJ * a, YJ};
}

// The looks of one view's artists, resolved once per call: the member line, and per member class
// (beam, other) the hatched fill of a diagram or load, then the diagram's outline.
struct ViewLooks {
    // Set for every view whose figure exists; it draws the member itself and, in the result views,
    // the undeformed base line.
    Artists::StyleRef member;
    std::array<Artists::StyleRef, 2> fill;  // [other, beam]
    // Resolved only for BMD, SFD and AFD; in the other views it stays an empty StyleRef.
    Artists::StyleRef outline;
};

// Builds a new dict with "label" first and the caller's keywords copied after it, so a keyword
// named label would replace the None.
py::dict labelled(py::dict keywords) {
    py::dict out;
    out["label"] = py::none();  // filled with the element's tag per call
    for (auto item : keywords) out[item.first] = item.second;
    return out;
}

// Called once per existing view by element_walk, so no style is resolved again inside the element
// loop.
ViewLooks looks_of(View v, Artists& art) {
    ViewLooks k;
    // Shared by Model, ElementTags and ElementSections: default line width, drawn beneath diagrams
    // (2) and outlines (3).
    py::dict zorder1 = labelled(py::dict("zorder"_a = 1));
    switch (v) {
        case Model:
            k.member = art.line_style("k", zorder1);
            break;
        case NodeTags:
            k.member =
                art.line_style("gray", labelled(py::dict("linewidth"_a = 1, "zorder"_a = 1)));
            break;
        case ElementTags:
        case ElementSections:
            k.member = art.line_style("gray", zorder1);
            break;
        case Loads:
            k.member =
                art.line_style("dimgrey", labelled(py::dict("linewidth"_a = 1, "zorder"_a = 1)));
            break;
        case DeformedShape:
            k.member =
                art.line_style("gray", labelled(py::dict("linewidth"_a = 0.2, "zorder"_a = 1)));
            break;
        // Any view not named above, the diagram views included, gets a thin gray base line.
        default:
            k.member =
                art.line_style("gray", labelled(py::dict("linewidth"_a = 1, "zorder"_a = 1)));
            break;
    }
    // Diagram and load colours, [other, beam].
    const char* colours[2] = {nullptr, nullptr};
    if (v == Loads) colours[0] = colours[1] = "r";
    if (v == BMD) colours[0] = "r", colours[1] = "b";
    if (v == SFD) colours[0] = "m", colours[1] = "g";
    if (v == AFD) colours[0] = "yellow", colours[1] = "c";
    // Index 1 is the beam class, matching fill[isBeam] at the call sites.
    for (int beam = 0; beam < 2; ++beam) {
        if (!colours[beam]) continue;
        py::dict kw;
        // Beams are hatched with vertical bars, every other member with horizontal dashes.
        kw["hatch"] = beam ? "||" : "--";
        // Merged through labelled so that each fill also carries a "label" entry of None.
        for (auto item : labelled(py::dict("zorder"_a = 2, "alpha"_a = 0.5)))
            kw[item.first] = item.second;
        k.fill[beam] = art.fill_style(colours[beam], kw);
    }
    // Drawn above the fill (zorder 3 over 2) so the edge stays visible through the
    // half-transparent hatch.
    if (v == BMD || v == SFD || v == AFD)
        k.outline = art.line_style("k", labelled(py::dict("linewidth"_a = 0.2, "zorder"_a = 3)));
    return k;
}

// The hatched fill of a diagram and its black outline, labelled with the element's tag.
void draw_diagram(Artists& art, const ViewLooks& k, bool beam, const py::object& xs,
                  const py::object& ys, const py::object& tag) {
    // beam indexes fill, so true picks the beam colour. The fill is drawn before its outline.
    art.polygon(k.fill[beam], xs, ys, tag);
    art.line(k.outline, xs, ys, tag);
}

// The ring runs I, I's ordinate, J's ordinate, J and back to I, giving a closed quadrilateral
// standing off the member.
void draw_polygon(Artists& art, const ViewLooks& k, bool beam, const Corners& c,
                  const py::object& XI, const py::object& YI, const py::object& XJ,
                  const py::object& YJ, const py::object& tag) {
    draw_diagram(art, k, beam, list_of(XI, c.XIval, c.XJval, XJ, XI),
                 list_of(YI, c.YIval, c.YJval, YJ, YI), tag);
}

// Moment diagram of a member under a uniform load: the chord between the end ordinates plus the
// parabola w·x·(L − x)/2, sampled at eleven points, closed back along the member.
std::pair<py::object, py::object> parabola(const Board& b, const Corners& k, const py::object& a,
                                           const py::object& w, const py::object& L,
                                           const py::object& XI, const py::object& YI,
                                           const py::object& XJ, const py::object& YJ) {
    // The ring starts on the member at end I.
    py::object xs = list_of(XI), ys = list_of(YI);
    py::object two = py::int_(2), halfSpan = L / two;
    py::object aw = a * w;
    // a·w·L²/8 is the midspan sag. For example, a = 0.1, w = 10 and L = 4 give aw = 1 and a sag of
    // 2.
    py::object midOrdinate = (aw * pyops::pow(L, two)) / py::int_(8);
    // The eleven samples are alpha = 0, 0.1, …, 1 along the chord.
    for (py::handle h : pyops::read_items(b.np.linspace(0, 1, 11))) {
        py::object alpha = py::reinterpret_borrow<py::object>(h);
        py::object x = k.XIval + alpha * (k.XJval - k.XIval);
        // (aw/2)(αL − L/2)² − awL²/8 equals −(aw/2)·x·(L − x) with x = αL. With aw = 1 and L = 4
        // the offset is 0 at both ends, −1.5 at α = 0.25 and −2 at α = 0.5. Only y is offset, so
        // the parabola bulges vertically whatever the member's slope.
        py::object y = ((k.YIval + alpha * (k.YJval - k.YIval)) +
                        (aw / two) * pyops::pow(alpha * L - halfSpan, two)) -
                       midOrdinate;
        // np.append returns a new array each time, so xs and ys become arrays after the first
        // sample.
        xs = b.np.append(xs, x);
        ys = b.np.append(ys, y);
    }
    // The ring closes along the member, J then I, so the fill covers the area between the curve
    // and the member.
    xs = b.np.append(b.np.append(xs, XJ), XI);
    ys = b.np.append(b.np.append(ys, YJ), YI);
    return {xs, ys};
}

// scatter(x, y, s=size, marker=marker, c=colour, label=<the node's tag>, zorder=2)
py::dict labelled_dots(const char* marker, const char* colour, int size) {
    // Each support style and the node-dot style in node_walk are made from this; the label is
    // supplied per dot from the node's tag.
    return py::dict("s"_a = size, "marker"_a = marker, "c"_a = colour, "label"_a = py::none(),
                    "zorder"_a = 2);
}

// A load arrow from the node by (dx, dy), head included, its head `head` long or, when the arrow
// is shorter, as long as the arrow.
void load_arrow(Board& b, Artists& art, const py::object& X, const py::object& Y,
                const py::object& dx, const py::object& dy, const py::object& head,
                const char* colour, int zorder) {
    // For example, head = 0.3 on an arrow 0.2 long gives a head 0.2 long, so the head never
    // overshoots the arrow.
    py::object headLength = builtins().min(head, b.math.hypot(dx, dy));
    // The head width scales with the head length, and the shaft width with the head width, so
    // short arrows also get thin shafts.
    py::object headWidth = py::float_(kHeadWidth) * headLength;
    // Because length_includes_head is true, the tip lands exactly at (X + dx, Y + dy).
    art.arrow(X, Y, dx, dy,
              py::dict("width"_a = py::float_(kShaftWidth) * headWidth, "head_width"_a = headWidth,
                       "head_length"_a = headLength, "length_includes_head"_a = true,
                       "fc"_a = colour, "ec"_a = colour, "zorder"_a = zorder));
}

}  // namespace

// Every style is resolved before the loop, and each element then draws into each existing view in
// turn.
void element_walk(Board& b) {
    // Entries for views without a figure stay default and are never read, because every use below
    // checks b.made first.
    std::array<ViewLooks, kViewCount> looks;
    for (std::size_t v = 0; v < kViewCount; ++v)
        if (b.made[v]) looks[v] = looks_of(static_cast<View>(v), *b.art[v]);
    Artists::StyleRef releaseDot, deformed, tagDots, tagText;
    if (b.made[Model])
        releaseDot = b.art[Model]->line_style(
            "green", labelled(py::dict("markersize"_a = 3, "marker"_a = "o", "zorder"_a = 1)));
    if (b.made[DeformedShape])
        deformed = b.art[DeformedShape]->line_style("b", labelled(py::dict("zorder"_a = 2)));
    // Indexed by view, but only the ElementTags and ElementSections slots are filled.
    std::array<Artists::StyleRef, kViewCount> dotStyle, textStyle;
    for (View v : {ElementTags, ElementSections}) {
        if (!b.made[v]) continue;
        dotStyle[v] = b.art[v]->dot_style(py::dict("s"_a = 6, "c"_a = "b", "zorder"_a = 2));
        textStyle[v] = b.art[v]->text_style(
            py::dict("rotation"_a = 0, "fontsize"_a = 4, "verticalalignment"_a = "center",
                     "horizontalalignment"_a = "center", "c"_a = "navy",
                     "backgroundcolor"_a = "white", "zorder"_a = 3));
    }

    for (py::handle key : pyops::read_items(b.ElementDataArray)) {
        py::object tag = py::reinterpret_borrow<py::object>(key);
        py::object rec = b.ElementDataArray[tag];
        py::object NodeI = rec["NodeI"], NodeJ = rec["NodeJ"],
                   StructuralElement = rec["StructuralElement"];
        // NodeI and NodeJ must be keys of NodeDataArray; the lookup is by node tag.
        py::object nodeI = b.NodeDataArray[NodeI], nodeJ = b.NodeDataArray[NodeJ];
        py::object XI = nodeI["Xcoord"], YI = nodeI["Ycoord"], XJ = nodeJ["Xcoord"],
                   YJ = nodeJ["Ycoord"];
        const bool hasRelease = pyops::contains(rec, "BeamMomentRelease");
        py::object release = hasRelease ? py::object(rec["BeamMomentRelease"]) : py::object();
        py::object two = py::int_(2);
        // The Euclidean length, for example 5.0 for ends (0, 0) and (4, 3). It is used only for
        // the moment parabola.
        py::object L =
            pyops::pow(pyops::pow(XI - XJ, two) + pyops::pow(YI - YJ, two), py::float_(0.5));

        // The members, and the undeformed base lines of the result views.
        for (std::size_t v = 0; v < kViewCount; ++v)
            if (b.made[v]) b.art[v]->segment(looks[v].member, XI, XJ, YI, YJ, tag);
        // Release codes other than "NodeI", "NodeJ" and "NodeIJ" (such as 0 or "None") draw no
        // dot.
        if (b.made[Model] && hasRelease) {
            const bool atI =
                pyops::eq(release, py::str("NodeI")) || pyops::eq(release, py::str("NodeIJ"));
            const bool atJ =
                pyops::eq(release, py::str("NodeJ")) || pyops::eq(release, py::str("NodeIJ"));
            py::object nearEnd = py::float_(0.05);  // dots 5 % in from the released end
            // For example, a member from XI = 0 to XJ = 10 gets its I-end dot at x = 0.5 and its
            // J-end dot at x = 9.5.
            if (atI)
                b.art[Model]->line(releaseDot, list_of(XI + nearEnd * (XJ - XI)),
                                   list_of(YI + nearEnd * (YJ - YI)), tag);
            if (atJ)
                b.art[Model]->line(releaseDot, list_of(XJ - nearEnd * (XJ - XI)),
                                   list_of(YJ - nearEnd * (YJ - YI)), tag);
        }

        const bool isBeam = pyops::eq(StructuralElement, py::str("Beam"));
        // Columns and any other non-beam kind start with upright text at 90°.
        Style style{py::int_(isBeam ? 0 : 90), isBeam};
        if (!isBeam && (pyops::eq(StructuralElement, py::str("RightUpDiagonal")) ||
                        pyops::eq(StructuralElement, py::str("RightDownDiagonal"))))
            style.rotation = diagonal_angle(b, XI, YI, XJ, YJ);

        py::object forces;
        // The row holds six end forces; this walk reads indices 0, 1 and 2 as I-end axial, shear
        // and moment, and 3, 4 and 5 as the J-end ones.
        if (b.any_diagram_requested()) forces = b.AnalysisOutput["ElementForces"][tag];
        Corners moment;
        // The moment corners are computed whenever BMD is requested, because the parabola needs
        // them even when no BMD figure exists.
        if (b.requested[BMD])
            moment = corners(true, isBeam, forces[py::int_(2)], forces[py::int_(5)], b.BMDAmp, XI,
                             YI, XJ, YJ);

        if (pyops::contains(rec, "DistributedGravityLoad")) {
            py::object w = rec["DistributedGravityLoad"];
            // The load patch is a rectangle offset vertically by DLGAmp·w. For example, w = −10
            // with DLGAmp = 0.05 puts its far side 0.5 below the member.
            if (b.made[Loads])
                b.art[Loads]->polygon(looks[Loads].fill[isBeam], list_of(XI, XI, XJ, XJ),
                                      list_of(YI, YI + b.DLGAmp * w, YJ + b.DLGAmp * w, YJ), tag);
            if (b.requested[BMD]) {
                // A loaded member's moment diagram is the parabola; an unloaded one falls back to
                // the straight quadrilateral below.
                auto [xs, ys] = parabola(b, moment, b.BMDAmp, w, L, XI, YI, XJ, YJ);
                if (b.made[BMD]) draw_diagram(*b.art[BMD], looks[BMD], isBeam, xs, ys, tag);
            }
        } else if (b.made[BMD]) {
            draw_polygon(*b.art[BMD], looks[BMD], isBeam, moment, XI, YI, XJ, YJ, tag);
        }
        if (b.made[SFD]) {
            // Shear uses the opposite sign rule from moment in corners, so shear and moment stand
            // off on opposite sides for equal end values.
            Corners k = corners(false, isBeam, forces[py::int_(1)], forces[py::int_(4)], b.SFDAmp,
                                XI, YI, XJ, YJ);
            draw_polygon(*b.art[SFD], looks[SFD], isBeam, k, XI, YI, XJ, YJ, tag);
        }
        if (b.made[AFD]) {
            Corners k = corners(false, isBeam, forces[py::int_(0)], forces[py::int_(3)], b.AFDAmp,
                                XI, YI, XJ, YJ);
            draw_polygon(*b.art[AFD], looks[AFD], isBeam, k, XI, YI, XJ, YJ, tag);
        }
        // The deformed member is the straight chord between its displaced ends.
        if (b.made[DeformedShape]) {
            // Index 0 of a node's displacement is taken as x and index 1 as y. For example, ux =
            // 0.01 with DefoAmp = 100 shifts the end by 1.0.
            py::object displacements = b.AnalysisOutput["NodalDisplacements"];
            py::object dI = displacements[NodeI], dJ = displacements[NodeJ];
            py::object uxI = dI[py::int_(0)], uyI = dI[py::int_(1)], uxJ = dJ[py::int_(0)],
                       uyJ = dJ[py::int_(1)];
            b.art[DeformedShape]->segment(deformed, XI + uxI * b.DefoAmp, XJ + uxJ * b.DefoAmp,
                                          YI + uyI * b.DefoAmp, YJ + uyJ * b.DefoAmp, tag);
        }

        for (View v : {ElementTags, ElementSections}) {
            if (!b.made[v]) continue;
            // ElementTags shows the element's tag, and ElementSections shows its SectionLabel.
            py::object text = v == ElementTags ? tag : py::object(rec["SectionLabel"]);
            py::object half = py::float_(0.5);
            // Blue dots mark both ends, and the text sits at the midpoint, rotated like the
            // member.
            b.art[v]->dots(dotStyle[v], pyops::list_of(XI, XJ), pyops::list_of(YI, YJ));
            b.art[v]->text(textStyle[v], half * (XI + XJ), half * (YI + YJ), text,
                           py::dict("rotation"_a = style.rotation));
        }
    }
}

void node_walk(Board& b) {
    // Fixities are read only if a view that shows supports is requested.
    const bool supportsRead =
        b.requested[Model] || b.requested[DeformedShape] || b.requested[Loads];
    // Support dots by marker and colour, made when first met.
    std::array<std::map<std::string, Artists::StyleRef>, kViewCount> supportDots;
    Artists::StyleRef nodeDot, nodeTag;
    if (b.made[NodeTags]) {
        nodeDot = b.art[NodeTags]->dot_style(labelled_dots("o", "k", 6));
        nodeTag = b.art[NodeTags]->annotation_style(
            py::dict("c"_a = "navy", "size"_a = 8, "zorder"_a = 3));
    }
    // The keys are copied into a list first, so the walk runs over a fixed snapshot of the node
    // tags.
    for (py::handle key : pyops::read_list(pyops::call_back(b.NodeDataArray.attr("keys")))) {
        py::object tag = py::reinterpret_borrow<py::object>(key);
        py::object rec = b.NodeDataArray[tag];
        py::object X = rec["Xcoord"], Y = rec["Ycoord"];

        if (b.made[Loads] && pyops::contains(rec, "NodalLoad")) {
            Artists& art = *b.art[Loads];
            py::object loads = rec["NodalLoad"];
            py::object zero = py::int_(0);
            if (pyops::contains(loads, "FX")) {
                py::object FX = loads["FX"];
                // A zero component draws nothing. FX arrows are blue along x, and FY arrows are
                // magenta along y.
                if (pyops::ne(FX, zero))
                    load_arrow(b, art, X, Y, b.NFAmp * FX, zero, b.forceHead, "b", 4);
            }
            if (pyops::contains(loads, "FY")) {
                py::object FY = loads["FY"];
                if (pyops::ne(FY, zero))
                    load_arrow(b, art, X, Y, zero, b.NFAmp * FY, b.forceHead, "m", 4);
            }
            if (pyops::contains(loads, "MZ")) {
                py::object MZ = loads["MZ"];
                // One diagonal arrow with two heads.
                if (pyops::ne(MZ, zero)) {
                    // Both arrows lie on the same 45° line from the node; a positive MZ points
                    // them down and to the left. The nearer one is drawn on top (zorder 5), so
                    // both heads show.
                    py::object far = (py::float_(-kMomentFar) * b.NMAmp) * MZ,
                               near = (py::float_(-kMomentNear) * b.NMAmp) * MZ;
                    load_arrow(b, art, X, Y, far, far, b.momentHead, "c", 4);
                    load_arrow(b, art, X, Y, near, near, b.momentHead, "c", 5);
                }
            }
        }

        if (supportsRead && pyops::contains(rec, "NodeFixity")) {
            py::object fixity = rec["NodeFixity"];
            // A degree of freedom counts as fixed only when its label is present with value 1.
            auto fixed = [&](const char* label) {
                return pyops::contains(fixity, label) &&
                       pyops::eq(py::object(fixity[label]), py::int_(1));
            };
            const bool dX = fixed("dX"), dY = fixed("dY"), rZ = fixed("rZ");
            // Both translations fixed: a small square ("s"; scatter draws the pixel marker "," as
            // the same square, and warns that it does).
            const char* marker = dX && dY                        ? "s"
                                 : dX                            ? "<"
                                 : dY                            ? "^"
                                 : pyops::contains(fixity, "rZ") ? "o"
                                                                 : nullptr;
            if (marker) {
                const char* colour = rZ ? "r" : "g";
                // Supports stand at the undeformed positions, in the deformed view too.
                for (View v : {Model, DeformedShape, Loads}) {
                    if (!b.made[v]) continue;
                    // The style is looked up by reference, so the style made on first sight is
                    // stored in the map for later nodes.
                    Artists::StyleRef& dot = supportDots[v][std::string(marker) + colour];
                    if (!dot) dot = b.art[v]->dot_style(labelled_dots(marker, colour, 30));
                    b.art[v]->dots(dot, X, Y, tag);
                }
            }
        }

        // The node-tag view marks every node with a black dot and annotates it with its tag at the
        // node itself.
        if (b.made[NodeTags]) {
            b.art[NodeTags]->dots(nodeDot, X, Y, tag);
            b.art[NodeTags]->annotation(nodeTag, tag, py::make_tuple(X, Y));
        }
    }
}

}  // namespace rv::frame::board
