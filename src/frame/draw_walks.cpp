// The two walks of DrawThis: every element once (members, releases, load patches, diagrams,
// deformed chords, element and section texts), then every node once (load arrows, supports,
// node tags), each drawing into the views whose figures exist.
#include "common/pyops.h"
#include "frame/board.h"

using namespace pybind11::literals;

namespace rv::frame::board {

namespace {

template <typename... Items>
py::list list_of(const Items&... items) {
    py::list l;
    (l.append(items), ...);
    return l;
}

// Text angle of a diagonal. A diagonal whose ends share x (a bay of width 0) stands upright,
// pointing the way it rises or falls.
py::object diagonal_angle(const Board& b, const py::object& XI, const py::object& YI, const py::object& XJ, const py::object& YJ) {
    py::object dx = XJ - XI, dy = YJ - YI;
    if (pyops::eq(dx, num(0LL))) return num(dy < num(0LL) ? -90.0 : 90.0);
    return (b.math.atan(dy / dx) * num(180LL)) / b.math.pi();
}

struct Style {
    py::object rotation;
    const char* hatch;
    const char* fillBMD;
    const char* fillSFD;
    const char* fillAFD;
};

// End ordinates of one diagram: beams stand their diagrams off vertically, every other member
// horizontally; moments are drawn with the opposite sign of shear and axial force.
struct Corners {
    py::object XIval, YIval, XJval, YJval;
};

Corners corners(bool moment, bool isBeam, const py::object& vI, const py::object& vJ, const py::object& a,
                const py::object& XI, const py::object& YI, const py::object& XJ, const py::object& YJ) {
    if (isBeam) return moment ? Corners{XI, YI + vI * a, XJ, YJ - vJ * a} : Corners{XI, YI - vI * a, XJ, YJ + vJ * a};
    return moment ? Corners{XI - vI * a, YI, XJ + vJ * a, YJ} : Corners{XI + vI * a, YI, XJ - vJ * a, YJ};
}

void draw_diagram(const Axes& ax, const py::object& xs, const py::object& ys, const char* colour, const char* hatch, const py::object& tag) {
    ax.fill(xs, ys, colour, "hatch"_a = hatch, "label"_a = tag, "zorder"_a = 2, "alpha"_a = 0.5);
    ax.plot(xs, ys, "k", "linewidth"_a = 0.2, "label"_a = tag, "zorder"_a = 3);
}

void draw_polygon(const Axes& ax, const Corners& k, const py::object& XI, const py::object& YI, const py::object& XJ,
                  const py::object& YJ, const char* colour, const char* hatch, const py::object& tag) {
    draw_diagram(ax, list_of(XI, k.XIval, k.XJval, XJ, XI), list_of(YI, k.YIval, k.YJval, YJ, YI), colour, hatch, tag);
}

// Moment diagram of a member under a uniform load: the chord between the end ordinates plus the
// parabola w·x·(L − x)/2, sampled at eleven points, closed back along the member.
std::pair<py::object, py::object> parabola(const Board& b, const Corners& k, const py::object& a, const py::object& w,
                                           const py::object& L, const py::object& XI, const py::object& YI,
                                           const py::object& XJ, const py::object& YJ) {
    py::object append = b.np.module().attr("append");
    py::object xs = list_of(XI), ys = list_of(YI);
    py::object two = num(2LL), halfSpan = L / two;
    py::object aw = a * w;
    py::object midOrdinate = (aw * pyops::pow(L, two)) / num(8LL);
    for (py::handle h : b.np.linspace(0, 1, 11)) {
        py::object alpha = py::reinterpret_borrow<py::object>(h);
        py::object x = k.XIval + alpha * (k.XJval - k.XIval);
        py::object y = ((k.YIval + alpha * (k.YJval - k.YIval)) + (aw / two) * pyops::pow(alpha * L - halfSpan, two)) - midOrdinate;
        xs = append(xs, x);
        ys = append(ys, y);
    }
    xs = append(append(xs, XJ), XI);
    ys = append(append(ys, YJ), YI);
    return {xs, ys};
}

}  // namespace

void element_walk(const Board& b) {
    const Axes& axModel = b.ax[Model];
    for (py::handle key : b.ElementDataArray) {
        py::object tag = py::reinterpret_borrow<py::object>(key);
        py::object rec = b.ElementDataArray[tag];
        py::object NodeI = rec["NodeI"], NodeJ = rec["NodeJ"], StructuralElement = rec["StructuralElement"];
        py::object nodeI = b.NodeDataArray[NodeI], nodeJ = b.NodeDataArray[NodeJ];
        py::object XI = nodeI["Xcoord"], YI = nodeI["Ycoord"], XJ = nodeJ["Xcoord"], YJ = nodeJ["Ycoord"];
        const bool hasRelease = pyops::contains(rec, "BeamMomentRelease");
        py::object release = hasRelease ? py::object(rec["BeamMomentRelease"]) : py::object();
        py::object two = num(2LL);
        py::object L = pyops::pow(pyops::pow(XI - XJ, two) + pyops::pow(YI - YJ, two), num(0.5));

        if (b.made[Model]) {
            axModel.plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "k", "label"_a = tag, "zorder"_a = 1);
            if (hasRelease) {
                const bool atI = pyops::eq(release, py::str("NodeI")) || pyops::eq(release, py::str("NodeIJ"));
                const bool atJ = pyops::eq(release, py::str("NodeJ")) || pyops::eq(release, py::str("NodeIJ"));
                py::object nearEnd = num(0.05);  // dots 5 % in from the released end
                if (atI)
                    axModel.plot(list_of(XI + nearEnd * (XJ - XI)), list_of(YI + nearEnd * (YJ - YI)), "green", "markersize"_a = 3,
                                 "marker"_a = "o", "label"_a = tag, "zorder"_a = 1);
                if (atJ)
                    axModel.plot(list_of(XJ - nearEnd * (XJ - XI)), list_of(YJ - nearEnd * (YJ - YI)), "green", "markersize"_a = 3,
                                 "marker"_a = "o", "label"_a = tag, "zorder"_a = 1);
            }
        }
        if (b.made[NodeTags]) b.ax[NodeTags].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "gray", "linewidth"_a = 1, "label"_a = tag, "zorder"_a = 1);
        if (b.made[ElementTags]) b.ax[ElementTags].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "gray", "label"_a = tag, "zorder"_a = 1);
        if (b.made[ElementSections]) b.ax[ElementSections].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "gray", "label"_a = tag, "zorder"_a = 1);
        if (b.made[Loads]) b.ax[Loads].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "dimgrey", "linewidth"_a = 1, "label"_a = tag, "zorder"_a = 1);

        // Undeformed base lines of the result views.
        if (b.made[DeformedShape])
            b.ax[DeformedShape].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "gray", "linewidth"_a = 0.2, "label"_a = tag, "zorder"_a = 1);
        for (View v : {BMD, SFD, AFD})
            if (b.made[v]) b.ax[v].plot(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "gray", "linewidth"_a = 1, "label"_a = tag, "zorder"_a = 1);

        const bool isBeam = pyops::eq(StructuralElement, py::str("Beam"));
        Style style = isBeam ? Style{num(0LL), "||", "b", "g", "c"} : Style{num(90LL), "--", "r", "m", "yellow"};
        if (!isBeam && (pyops::eq(StructuralElement, py::str("RightUpDiagonal")) || pyops::eq(StructuralElement, py::str("RightDownDiagonal"))))
            style.rotation = diagonal_angle(b, XI, YI, XJ, YJ);

        py::object forces;
        if (b.any_diagram_requested()) forces = b.AnalysisOutput["ElementForces"][tag];
        Corners moment;
        if (b.requested[BMD]) moment = corners(true, isBeam, forces[py::int_(2)], forces[py::int_(5)], b.BMDAmp, XI, YI, XJ, YJ);

        if (pyops::contains(rec, "DistributedGravityLoad")) {
            py::object w = rec["DistributedGravityLoad"];
            if (b.made[Loads])
                b.ax[Loads].fill(list_of(XI, XI, XJ, XJ), list_of(YI, YI + b.DLGAmp * w, YJ + b.DLGAmp * w, YJ), "r",
                                 "hatch"_a = style.hatch, "label"_a = tag, "zorder"_a = 2, "alpha"_a = 0.5);
            if (b.requested[BMD]) {
                auto [xs, ys] = parabola(b, moment, b.BMDAmp, w, L, XI, YI, XJ, YJ);
                if (b.made[BMD]) draw_diagram(b.ax[BMD], xs, ys, style.fillBMD, style.hatch, tag);
            }
        } else if (b.made[BMD]) {
            draw_polygon(b.ax[BMD], moment, XI, YI, XJ, YJ, style.fillBMD, style.hatch, tag);
        }
        if (b.made[SFD]) {
            Corners k = corners(false, isBeam, forces[py::int_(1)], forces[py::int_(4)], b.SFDAmp, XI, YI, XJ, YJ);
            draw_polygon(b.ax[SFD], k, XI, YI, XJ, YJ, style.fillSFD, style.hatch, tag);
        }
        if (b.made[AFD]) {
            Corners k = corners(false, isBeam, forces[py::int_(0)], forces[py::int_(3)], b.AFDAmp, XI, YI, XJ, YJ);
            draw_polygon(b.ax[AFD], k, XI, YI, XJ, YJ, style.fillAFD, style.hatch, tag);
        }
        // The deformed member is the straight chord between its displaced ends.
        if (b.made[DeformedShape]) {
            py::object displacements = b.AnalysisOutput["NodalDisplacements"];
            py::object dI = displacements[NodeI], dJ = displacements[NodeJ];
            py::object uxI = dI[py::int_(0)], uyI = dI[py::int_(1)], uxJ = dJ[py::int_(0)], uyJ = dJ[py::int_(1)];
            b.ax[DeformedShape].plot(pyops::pair(XI + uxI * b.DefoAmp, XJ + uxJ * b.DefoAmp), pyops::pair(YI + uyI * b.DefoAmp, YJ + uyJ * b.DefoAmp),
                                     "b", "label"_a = tag, "zorder"_a = 2);
        }

        for (View v : {ElementTags, ElementSections}) {
            if (!b.made[v]) continue;
            py::object text = v == ElementTags ? tag : py::object(rec["SectionLabel"]);
            py::object half = num(0.5);
            b.ax[v].scatter(pyops::pair(XI, XJ), pyops::pair(YI, YJ), "s"_a = 6, "c"_a = "b", "zorder"_a = 2);
            b.ax[v].text(half * (XI + XJ), half * (YI + YJ), text, "rotation"_a = style.rotation, "fontsize"_a = 4,
                         "verticalalignment"_a = "center", "horizontalalignment"_a = "center", "c"_a = "navy",
                         "backgroundcolor"_a = "white", "zorder"_a = 3);
        }
    }
}

void node_walk(const Board& b) {
    const bool supportsRead = b.requested[Model] || b.requested[DeformedShape] || b.requested[Loads];
    py::list tags(b.NodeDataArray.attr("keys")());
    for (py::handle key : tags) {
        py::object tag = py::reinterpret_borrow<py::object>(key);
        py::object rec = b.NodeDataArray[tag];
        py::object X = rec["Xcoord"], Y = rec["Ycoord"];

        if (b.made[Loads] && pyops::contains(rec, "NodalLoad")) {
            const Axes& ax = b.ax[Loads];
            py::object loads = rec["NodalLoad"];
            py::object zero = num(0LL);
            if (pyops::contains(loads, "FX")) {
                py::object FX = loads["FX"];
                if (pyops::ne(FX, zero)) ax.arrow(X, Y, b.NFAmp * FX, 0, "width"_a = b.forceArrowWidth, "fc"_a = "b", "ec"_a = "b", "zorder"_a = 4);
            }
            if (pyops::contains(loads, "FY")) {
                py::object FY = loads["FY"];
                if (pyops::ne(FY, zero)) ax.arrow(X, Y, 0, b.NFAmp * FY, "width"_a = b.forceArrowWidth, "fc"_a = "m", "ec"_a = "m", "zorder"_a = 4);
            }
            if (pyops::contains(loads, "MZ")) {
                py::object MZ = loads["MZ"];
                // One diagonal arrow with two heads.
                if (pyops::ne(MZ, zero)) {
                    py::object far = (num(-0.75) * b.NMAmp) * MZ, near = (num(-0.55) * b.NMAmp) * MZ;
                    ax.arrow(X, Y, far, far, "width"_a = b.momentArrowWidth, "fc"_a = "c", "ec"_a = "c", "zorder"_a = 4);
                    ax.arrow(X, Y, near, near, "width"_a = b.momentArrowWidth, "fc"_a = "c", "ec"_a = "c", "zorder"_a = 5);
                }
            }
        }

        if (supportsRead && pyops::contains(rec, "NodeFixity")) {
            py::object fixity = rec["NodeFixity"];
            auto fixed = [&](const char* label) { return pyops::contains(fixity, label) && pyops::eq(py::object(fixity[label]), num(1LL)); };
            const bool dX = fixed("dX"), dY = fixed("dY"), rZ = fixed("rZ");
            const char* marker = dX && dY ? "," : dX ? "<" : dY ? "^" : pyops::contains(fixity, "rZ") ? "o" : nullptr;
            if (marker) {
                const char* colour = rZ ? "r" : "g";
                // Supports stand at the undeformed positions, in the deformed view too.
                for (View v : {Model, DeformedShape, Loads})
                    if (b.made[v])
                        b.ax[v].scatter(X, Y, "s"_a = 30, "marker"_a = marker, "c"_a = colour, "label"_a = tag, "zorder"_a = 2);
            }
        }

        if (b.made[NodeTags]) {
            b.ax[NodeTags].scatter(X, Y, "s"_a = 6, "marker"_a = "o", "c"_a = "k", "label"_a = tag, "zorder"_a = 2);
            b.ax[NodeTags].annotate(tag, py::make_tuple(X, Y), "c"_a = "navy", "size"_a = 8, "zorder"_a = 3);
        }
    }
}

}  // namespace rv::frame::board
