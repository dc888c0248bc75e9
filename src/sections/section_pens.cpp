// How fibers, bars and patches are drawn: circles made by matplotlib's Circle and added as
// add_artist adds them, lines and outlines through the artist layer, each look resolved once.
#include "sections/section_pens.h"

#include "common/deps/axes.h"
#include "common/deps/pyplot.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

#include <array>
#include <cmath>
#include <numbers>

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

// Subdivision and bar counts, named as the record forms name them, read when they are reached:
// whole numbers (convert::to_whole_number: a float, from arithmetic, would draw another number of
// cells or bars).
long long count(py::handle n, const char* name) {
    return convert::to_long(convert::to_whole_number(n, name));
}

// Degrees to radians as math.radians computes them.
double radians(py::handle degrees) {
    return convert::to_double(degrees) * (std::numbers::pi / 180.0);
}

// Radius of a circle of the bar's area, sqrt(area / pi), with math.sqrt's error for a negative one.
double bar_radius(py::handle areaFiber) {
    const double squared = convert::to_double(areaFiber) / std::numbers::pi;
    if (squared < 0.0) pyops::raise(PyExc_ValueError, "math domain error");
    return std::sqrt(squared);
}

// A quadrilateral patch's own corners, read when its first line is drawn.
struct Corners {
    py::handle yCoord, zCoord;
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

}  // namespace

SectionPens::SectionPens(Artists& art) : art_(art), circle_(Pyplot().Circle()) {}

py::object draw_alone(SectionPens::Pen pen, py::handle axModel, py::handle colour,
                      py::handle data) {
    Artists art{Axes(py::reinterpret_borrow<py::object>(axModel))};
    SectionPens pens(art);
    const GcPause pause;
    py::object drawn = (pens.*pen)(colour, data);
    art.finish();
    return drawn;
}

void SectionPens::before_callers_drawer() {
    art_.finish();
    callersDrew_ = true;
}

// ---- fibers and bars ----------------------------------------------------------------------------

py::object SectionPens::fiber(py::handle colour, py::handle record) {
    auto [word, yCoord, zCoord, areaFiber, matTag] = pyops::unpack<5>(pyops::head(record, 5));
    py::int_ zero(0);
    py::list out;
    if (pyops::lt(areaFiber, zero) || pyops::gt(areaFiber, zero)) {
        py::dict look = fiberLooks_.get(colour, [&] {
            return py::dict("facecolor"_a = colour, "edgecolor"_a = "black", "linewidth"_a = 0.25,
                            "zorder"_a = 17);
        });
        const double r = bar_radius(areaFiber);
        py::object circle =
            pyops::call_kw(circle_, look, py::make_tuple(zCoord, yCoord), pyops::real(r));
        add_circle(circle, convert::to_double(zCoord), convert::to_double(yCoord), r);
        out.append(circle);
    } else {
        // A recorder fiber: a red cross, which takes its point into the limits.
        if (!cross_) cross_ = art_.line_style("rx", py::dict("markersize"_a = 3, "zorder"_a = 17));
        out.append(pyops::list_of(art_.line(cross_, zCoord, yCoord)));
    }
    return out;
}

void SectionPens::add_circle(const py::object& circle, double x, double y, double r) {
    art_.add_patch_artist(circle, true);
    corners_.insert(corners_.end(), {x - r, y - r, x + r, y + r});
}

// The bars of one layer, all of one area and colour.
class SectionPens::Bars {
public:
    // `centres`: the looks of the drawer's bar centres met so far.
    Bars(SectionPens& pens, ByColour<Artists::StyleRef>& centres, const char* drawer,
         py::handle colour, py::handle areaFiber)
        : pens_(pens),
          r_(bar_radius(areaFiber)),
          radius_(pyops::real(r_)),
          circleKw_("facecolor"_a = colour, "edgecolor"_a = "black", "linewidth"_a = 0.25,
                    "zorder"_a = 10) {
        // plot(z, y, layerColor, zorder=9); a colour tuple goes as the color keyword.
        centre_ = centres.get(colour, [&] {
            ColourFormat look = colour_format(colour, drawer, "layerColor");
            look.keywords["zorder"] = 9;
            return pens.art_.line_style(look.fmt, look.keywords);
        });
    }

    void draw(double z, double y, py::list& out) {
        py::object zf = pyops::real(z), yf = pyops::real(y);
        py::object circle =
            pyops::call_kw(pens_.circle_, circleKw_, py::make_tuple(zf, yf), radius_);
        py::object centre = pens_.art_.line(centre_, zf, yf);
        pens_.add_circle(circle, z, y, r_);
        out.append(circle);
        out.append(pyops::list_of(centre));  // what plot returns for one line
    }

private:
    SectionPens& pens_;
    double r_;
    py::object radius_;
    py::dict circleKw_;
    Artists::StyleRef centre_;
};

py::object SectionPens::straight_layer(py::handle colour, py::handle record) {
    auto [word, type, matTag, numFiber, areaFiber, yStart, zStart, yEnd, zEnd] =
        pyops::unpack<9>(record);
    Bars bars(*this, straightBars_, "drawStraightLayer", colour, areaFiber);
    const long long n = count(numFiber, "numFiber");
    py::list out;
    if (n <= 0) return out;
    const double yS = convert::to_double(yStart), zS = convert::to_double(zStart);
    const double yE = convert::to_double(yEnd), zE = convert::to_double(zEnd);
    // One bar stands at the middle of the layer, where OpenSees puts it.
    if (n == 1) {
        bars.draw((zS + zE) / 2.0, (yS + yE) / 2.0, out);
        return out;
    }
    const double gaps = static_cast<double>(n - 1);
    for (long long i = 0; i < n; ++i) {
        const double k = static_cast<double>(i);
        bars.draw(zS + (k * (zE - zS)) / gaps, yS + (k * (yE - yS)) / gaps, out);
    }
    return out;
}

py::object SectionPens::circ_layer(py::handle colour, py::handle record) {
    auto [word, type, matTag, numFiber, areaFiber, yCenter, zCenter, radius, startAng, endAng] =
        pyops::unpack<10>(record);
    Bars bars(*this, ringBars_, "drawCircLayer", colour, areaFiber);
    const double a0 = radians(startAng), a1 = radians(endAng);
    const long long n = count(numFiber, "numFiber");
    py::list out;
    if (n <= 0) return out;
    const double yc = convert::to_double(yCenter), zc = convert::to_double(zCenter),
                 r = convert::to_double(radius);
    // As OpenSees lays them: a full ring (an end angle 360 or more past the start) spaces its bars
    // a full turn over their number, so the last does not fall on the first; a shorter arc has a
    // bar on each end angle; one bar stands on the start angle.
    const bool fullRing = convert::to_double(endAng) - convert::to_double(startAng) >= 360.0;
    const double sweep = fullRing ? 2.0 * std::numbers::pi : a1 - a0;
    const double parts = fullRing ? static_cast<double>(n) : static_cast<double>(n - 1);
    for (long long i = 0; i < n; ++i) {
        const double theta = n == 1 ? a0 : a0 + (static_cast<double>(i) * sweep) / parts;
        bars.draw(zc + r * std::sin(theta), yc + r * std::cos(theta), out);
    }
    return out;
}

// ---- patches ------------------------------------------------------------------------------------

// A patch's filled outline in its material's colour, under the lines between its cells.
Artists::StyleRef SectionPens::outline_of(py::handle colour) {
    return outlines_.get(colour, [&] {
        return art_.fill_style(
            colour, py::dict("edgecolor"_a = "black", "linewidth"_a = 0.5, "zorder"_a = 5));
    });
}

// The lines between a patch's cells (z-order 6), in `kept` once made.
Artists::StyleRef SectionPens::cell_lines(Artists::StyleRef& kept, const char* colour,
                                          double width) {
    if (!kept)
        kept = art_.line_style(py::dict("color"_a = colour, "linewidth"_a = width, "zorder"_a = 6));
    return kept;
}

py::object SectionPens::quadrilateral(py::handle colour, py::handle patchData) {
    auto [yCoord, zCoord, numSubdivIJ, numSubdivJK] = pyops::unpack<4>(patchData);
    return draw_quadrilateral(colour, yCoord, zCoord, numSubdivIJ, numSubdivJK);
}

py::dict SectionPens::draw_quadrilateral(py::handle colour, py::handle yCoord, py::handle zCoord,
                                         py::handle numSubdivIJ, py::handle numSubdivJK) {
    const Artists::StyleRef outline = outline_of(colour);
    py::dict patchObjects;
    patchObjects["patch"] = pyops::list_of(art_.polygon(outline, zCoord, yCoord));
    const Artists::StyleRef lines = cell_lines(subdivisions_, "black", 0.5);
    Corners corners{yCoord, zCoord};
    // The lines at i/n of the way along two opposite edges, from edge a→b to edge c→d.
    auto subdivisions = [&](py::handle numSubdiv, const char* name, int a, int b, int c, int d) {
        const long long n = count(numSubdiv, name);
        py::list drawn;
        for (long long i = 1; i < n; ++i) {
            const auto& k = corners.get();
            const Point p = along(k[a], k[b], static_cast<double>(i), static_cast<double>(n));
            const Point q = along(k[c], k[d], static_cast<double>(i), static_cast<double>(n));
            drawn.append(art_.line(lines, ends(p.z, q.z), ends(p.y, q.y)));
        }
        return drawn;
    };
    enum { I, J, K, L };
    patchObjects["SubdivIJ"] = subdivisions(numSubdivIJ, "numSubdivIJ", I, J, L, K);
    patchObjects["SubdivJK"] = subdivisions(numSubdivJK, "numSubdivJK", J, K, I, L);
    return patchObjects;
}

// ['patch', 'quad', matTag, nIJ, nJK, yI, zI, yJ, zJ, yK, zK, yL, zL]
py::object SectionPens::quad_patch(py::handle colour, py::handle record) {
    py::object numSubdivIJ = record[py::int_(3)], numSubdivJK = record[py::int_(4)];
    py::list yCoord, zCoord;
    for (int i = 5; i <= 11; i += 2) {
        yCoord.append(record[py::int_(i)]);
        zCoord.append(record[py::int_(i + 1)]);
    }
    return quadrilateral_patch(colour, yCoord, zCoord, numSubdivIJ, numSubdivJK);
}

// ['patch', 'rect', matTag, nIJ, nJK, yI, zI, yJ, zJ]
py::object SectionPens::rect_patch(py::handle colour, py::handle record) {
    py::object numSubdivIJ = record[py::int_(3)], numSubdivJK = record[py::int_(4)];
    py::object yI = record[py::int_(5)], zI = record[py::int_(6)], yJ = record[py::int_(7)],
               zJ = record[py::int_(8)];
    return quadrilateral_patch(colour, pyops::list_of(yI, yJ, yJ, yI),
                               pyops::list_of(zI, zI, zJ, zJ), numSubdivIJ, numSubdivJK);
}

py::object SectionPens::quadrilateral_patch(py::handle colour, const py::list& yCoord,
                                            const py::list& zCoord, py::handle numSubdivIJ,
                                            py::handle numSubdivJK) {
    py::object drawer = sibling("drawQuadrilateralPatch");
    if (is_own_function(drawer, "drawQuadrilateralPatch"))
        return draw_quadrilateral(colour, yCoord, zCoord, numSubdivIJ, numSubdivJK);
    before_callers_drawer();
    return pyops::call(drawer, art_.axes().object(), colour,
                       pyops::list_of(yCoord, zCoord, numSubdivIJ, numSubdivJK));
}

py::object SectionPens::circular_patch(py::handle colour, py::handle record) {
    auto [word, type, matTag, numSubdivCirc, numSubdivRad, yCenter, zCenter, intRad, extRad,
          startAng, endAng] = pyops::unpack<11>(record);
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
    const Artists::StyleRef outline = outline_of(colour);
    py::dict patchObjects;
    patchObjects["patch"] = art_.polygon(outline, values(z), values(y));

    const Artists::StyleRef lines = cell_lines(cells_, "white", 0.2);
    py::list radial;
    const long long nC = count(numSubdivCirc, "numSubdivCirc");
    for (long long i = 1; i < nC; ++i) {
        const double theta = a0 + (static_cast<double>(i) * (a1 - a0)) / static_cast<double>(nC);
        const Point p = at(ri, theta), q = at(ro, theta);
        radial.append(art_.line(lines, ends(p.z, q.z), ends(p.y, q.y)));
    }
    patchObjects["SubdivCirc"] = radial;

    py::list arcs;
    const long long nR = count(numSubdivRad, "numSubdivRad");
    for (long long i = 1; i < nR; ++i) {
        const double r = ri + (static_cast<double>(i) * (ro - ri)) / static_cast<double>(nR);
        std::vector<double> ay, az;
        add(ay, az, at(r, a0));
        arc(ay, az, r, a0, a1);
        arcs.append(art_.line(lines, values(az), values(ay)));
    }
    patchObjects["SubdivRad"] = arcs;
    return patchObjects;
}

}  // namespace rv::sections
