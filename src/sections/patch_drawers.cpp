// Patch drawers: one filled outline per patch (z-order 5) and its subdivision lines (z-order 6),
// which cut it into the cells OpenSees makes fibers of. Section points go to the axes as z across
// and y up.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "sections/sections.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

using namespace pybind11::literals;

namespace rv::sections {

namespace {

struct Point {
    double y, z;
};

// a + i·(b − a)/n, the product first, each coordinate on its own.
Point along(Point a, Point b, double i, double n) {
    return {a.y + (i * (b.y - a.y)) / n, a.z + (i * (b.z - a.z)) / n};
}

// [a, b]: one line's z or y values at its two ends.
py::list ends(double a, double b) { return pyops::list_of(pyops::real(a), pyops::real(b)); }

py::list values(const std::vector<double>& v) {
    py::list l(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) l[i] = pyops::real(v[i]);
    return l;
}

// Subdivision counts are read as range() reads them, when their lines are reached.
long long count(py::handle n) { return convert::to_long(pyops::index(n)); }

double radians(py::handle degrees) {
    return convert::to_double(degrees) * (std::numbers::pi / 180.0);
}

// Lines of one patch, all in one look.
class LinePen {
public:
    LinePen(Artists& art, const py::dict& keywords) : art_(art), style_(art.line_style(keywords)) {}
    py::object draw(const py::list& z, const py::list& y) const { return art_.line(style_, z, y); }

private:
    Artists& art_;
    Artists::StyleRef style_;
};

// A quadrilateral patch's own corners, read when its first line is drawn.
struct Corners {
    py::object yCoord, zCoord;
    std::array<Point, 4> at{};
    bool read = false;

    const std::array<Point, 4>& get() {
        if (!read) {
            for (int k = 0; k < 4; ++k)
                at[k] = {convert::to_double(yCoord[py::int_(k)]),
                         convert::to_double(zCoord[py::int_(k)])};
            read = true;
        }
        return at;
    }
};

// The lines at i/n of the way along two opposite edges, from edge a→b to edge c→d, i = 1 .. n−1.
py::list subdivisions(const LinePen& pen, Corners& corners, py::handle numSubdiv, int a, int b,
                      int c, int d) {
    const long long n = count(numSubdiv);
    py::list lines;
    for (long long i = 1; i < n; ++i) {
        const auto& k = corners.get();
        const Point p = along(k[a], k[b], static_cast<double>(i), static_cast<double>(n));
        const Point q = along(k[c], k[d], static_cast<double>(i), static_cast<double>(n));
        lines.append(pen.draw(ends(p.z, q.z), ends(p.y, q.y)));
    }
    return lines;
}

// The corner lists and counts drawQuadrilateralPatch takes, from a patch record's items.
py::object quadrilateral(py::handle axModel, py::handle patchColor, py::handle yCoord,
                         py::handle zCoord, py::handle numSubdivIJ, py::handle numSubdivJK) {
    py::list patchData(4);
    patchData[0] = yCoord;
    patchData[1] = zCoord;
    patchData[2] = numSubdivIJ;
    patchData[3] = numSubdivJK;
    // Fetched from the module on every call, so a replaced drawQuadrilateralPatch is the one used.
    return sibling("drawQuadrilateralPatch")(axModel, patchColor, patchData);
}

// A patch's filled outline in its material's colour, under its subdivision lines.
Artists::StyleRef outline(const Artists& art, py::handle patchColor) {
    return art.fill_style(patchColor,
                          py::dict("edgecolor"_a = "black", "linewidth"_a = 0.5, "zorder"_a = 5));
}

}  // namespace

py::object drawQuadPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    const py::object& rec = thisFiberCommandData;
    py::object numSubdivIJ = rec[py::int_(3)], numSubdivJK = rec[py::int_(4)];
    py::list yCoord, zCoord;
    for (int i = 5; i <= 11; i += 2) {
        yCoord.append(rec[py::int_(i)]);
        zCoord.append(rec[py::int_(i + 1)]);
    }
    return quadrilateral(axModel, patchColor, yCoord, zCoord, numSubdivIJ, numSubdivJK);
}

py::object drawRectPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    const py::object& rec = thisFiberCommandData;
    py::object numSubdivIJ = rec[py::int_(3)], numSubdivJK = rec[py::int_(4)];
    py::object yI = rec[py::int_(5)], zI = rec[py::int_(6)], yJ = rec[py::int_(7)],
               zJ = rec[py::int_(8)];
    return quadrilateral(axModel, patchColor, pyops::list_of(yI, yJ, yJ, yI),
                         pyops::list_of(zI, zI, zJ, zJ), numSubdivIJ, numSubdivJK);
}

py::object drawQuadrilateralPatch(Arguments& c) {
    auto [axModel, patchColor, patchData] = c.args<3>();
    auto [yCoord, zCoord, numSubdivIJ, numSubdivJK] = pyops::unpack<4>(patchData);
    Artists art{Axes(axModel)};
    py::dict patchObjects;
    patchObjects["patch"] = pyops::list_of(art.polygon(outline(art, patchColor), zCoord, yCoord));
    const LinePen pen(art, py::dict("color"_a = "black", "linewidth"_a = 0.5, "zorder"_a = 6));
    Corners corners{yCoord, zCoord};
    const GcPause pause;
    enum { I, J, K, L };
    patchObjects["SubdivIJ"] = subdivisions(pen, corners, numSubdivIJ, I, J, L, K);
    patchObjects["SubdivJK"] = subdivisions(pen, corners, numSubdivJK, J, K, I, L);
    art.finish();
    return patchObjects;
}

py::object drawCircularPatch(Arguments& c) {
    auto [axModel, patchColor, thisFiberCommandData] = c.args<3>();
    auto [word, type, matTag, numSubdivCirc, numSubdivRad, yCenter, zCenter, intRad, extRad,
          startAng, endAng] = pyops::unpack<11>(thisFiberCommandData);
    const double a0 = radians(startAng), a1 = radians(endAng);
    const double yc = convert::to_double(yCenter), zc = convert::to_double(zCenter);
    const double ri = convert::to_double(intRad), ro = convert::to_double(extRad);
    auto at = [&](double r, double theta) {
        return Point{yc + r * std::cos(theta), zc + r * std::sin(theta)};
    };
    // The arcs are sampled at 100 points from one angle to the other, whatever their length.
    constexpr int kArcPoints = 100;
    auto arc = [&](std::vector<double>& y, std::vector<double>& z, double r, double from,
                   double to) {
        for (int k = 0; k < kArcPoints; ++k) {
            const Point p = at(r, from + (static_cast<double>(k) * (to - from)) / (kArcPoints - 1));
            y.push_back(p.y);
            z.push_back(p.z);
        }
    };
    auto add = [](std::vector<double>& y, std::vector<double>& z, Point p) {
        y.push_back(p.y);
        z.push_back(p.z);
    };

    // Outline: out along the start angle, round the outer arc, in along the end angle, back round
    // the inner arc to the start.
    std::vector<double> y, z;
    add(y, z, at(ri, a0));
    add(y, z, at(ro, a0));
    arc(y, z, ro, a0, a1);
    add(y, z, at(ro, a1));
    add(y, z, at(ri, a1));
    arc(y, z, ri, a1, a0);
    add(y, z, at(ri, a0));
    Artists art{Axes(axModel)};
    py::dict patchObjects;
    patchObjects["patch"] = art.polygon(outline(art, patchColor), values(z), values(y));

    const LinePen pen(art, py::dict("color"_a = "white", "linewidth"_a = 0.2, "zorder"_a = 6));
    const GcPause pause;
    py::list radial;
    const long long nC = count(numSubdivCirc);
    for (long long i = 1; i < nC; ++i) {
        const double theta = a0 + (static_cast<double>(i) * (a1 - a0)) / static_cast<double>(nC);
        const Point p = at(ri, theta), q = at(ro, theta);
        radial.append(pen.draw(ends(p.z, q.z), ends(p.y, q.y)));
    }
    patchObjects["SubdivCirc"] = radial;

    py::list arcs;
    const long long nR = count(numSubdivRad);
    for (long long i = 1; i < nR; ++i) {
        const double r = ri + (static_cast<double>(i) * (ro - ri)) / static_cast<double>(nR);
        std::vector<double> ay, az;
        add(ay, az, at(r, a0));
        arc(ay, az, r, a0, a1);
        arcs.append(pen.draw(values(az), values(ay)));
    }
    patchObjects["SubdivRad"] = arcs;
    art.finish();
    return patchObjects;
}

}  // namespace rv::sections
