// Drawers of single fibers and layers of bars: each bar or fiber a filled circle of its own area
// at its point (z across, y up), a recorder fiber of no area a red cross. The bars stand where
// OpenSees puts them for the same record.
#include "common/deps/artists.h"
#include "common/deps/axes.h"
#include "common/deps/pyplot.h"
#include "common/py/convert.h"
#include "common/py/gc_pause.h"
#include "common/py/pyops.h"
#include "sections/fiber_pen.h"
#include "sections/sections.h"

#include <cmath>
#include <numbers>

using namespace pybind11::literals;

namespace rv::sections {

namespace {

// Radius of a circle of the bar's area, sqrt(area / pi), with math.sqrt's error for a negative one.
py::object bar_radius(py::handle areaFiber) {
    const double squared = convert::to_double(areaFiber) / std::numbers::pi;
    if (squared < 0.0) pyops::raise(PyExc_ValueError, "math domain error");
    return pyops::real(std::sqrt(squared));
}

// The bars of one layer: a circle per bar (z-order 10) added to the axes, and a one-point line in
// the layer colour at its centre (z-order 9), which brings the centre into the axes' limits. The
// calls and their keywords are fetched and built once for the layer.
class BarPen {
public:
    BarPen(const char* drawer, py::handle axModel, py::handle layerColor, py::handle areaFiber)
        : art_(Axes(py::reinterpret_borrow<py::object>(axModel))),
          radius_(bar_radius(areaFiber)),
          circle_(Pyplot().Circle()),
          circleKw_("facecolor"_a = layerColor, "edgecolor"_a = "black", "linewidth"_a = 0.25,
                    "zorder"_a = 10),
          centre_(centre_style(drawer, layerColor)) {}

    void draw(double z, double y, py::list& out) {
        py::object zf = pyops::real(z), yf = pyops::real(y);
        py::object circle = pyops::call_kw(circle_, circleKw_, py::make_tuple(zf, yf), radius_);
        py::object centre = art_.line(centre_, zf, yf);
        art_.add_patch_artist(circle);
        out.append(circle);
        out.append(pyops::list_of(centre));  // what plot returns for one line
    }
    void finish() { art_.finish(); }

private:
    // plot(z, y, layerColor, zorder=9); a colour tuple goes as the color keyword.
    Artists::StyleRef centre_style(const char* drawer, py::handle layerColor) {
        ColourFormat look = colour_format(layerColor, drawer, "layerColor");
        look.keywords["zorder"] = 9;
        return art_.line_style(look.fmt, look.keywords);
    }

    Artists art_;
    py::object radius_, circle_;
    py::dict circleKw_;
    Artists::StyleRef centre_;
};

// The number of bars, as range() takes it (TypeError for a float).
long long bar_count(py::handle numFiber) { return convert::to_long(pyops::index(numFiber)); }

// Degrees to radians as math.radians computes them.
double radians(py::handle degrees) {
    return convert::to_double(degrees) * (std::numbers::pi / 180.0);
}

}  // namespace

FiberPen::FiberPen(Artists& art) : art_(art), circle_(Pyplot().Circle()) {}

py::list FiberPen::draw(py::handle layerColor, py::handle thisFiberCommandData) {
    auto [word, yCoord, zCoord, areaFiber, matTag] =
        pyops::unpack<5>(pyops::head(thisFiberCommandData, 5));
    py::int_ zero(0);
    py::list out;
    if (pyops::lt(areaFiber, zero) || pyops::gt(areaFiber, zero)) {
        py::object circle = circle_(py::make_tuple(zCoord, yCoord), bar_radius(areaFiber),
                                    "facecolor"_a = layerColor, "edgecolor"_a = "black",
                                    "linewidth"_a = 0.25, "zorder"_a = 17);
        art_.add_patch_artist(circle);
        out.append(circle);
    } else {
        // A recorder fiber: a red cross on the axes given, which takes its point into the limits.
        if (!cross_) cross_ = art_.line_style("rx", py::dict("markersize"_a = 3, "zorder"_a = 17));
        out.append(pyops::list_of(art_.line(cross_, zCoord, yCoord)));
    }
    return out;
}

py::object drawOneFiber(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    Artists art{Axes(axModel)};
    py::list out = FiberPen(art).draw(layerColor, thisFiberCommandData);
    art.finish();
    return out;
}

py::object drawStraightLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    auto [word, type, matTag, numFiber, areaFiber, yStart, zStart, yEnd, zEnd] =
        pyops::unpack<9>(thisFiberCommandData);
    BarPen pen("drawStraightLayer", axModel, layerColor, areaFiber);
    const long long n = bar_count(numFiber);
    py::list out;
    if (n <= 0) return out;
    const double yS = convert::to_double(yStart), zS = convert::to_double(zStart);
    const double yE = convert::to_double(yEnd), zE = convert::to_double(zEnd);
    const GcPause pause;
    // One bar stands at the middle of the layer, where OpenSees puts it.
    if (n == 1) {
        pen.draw((zS + zE) / 2.0, (yS + yE) / 2.0, out);
    } else {
        const double gaps = static_cast<double>(n - 1);
        for (long long i = 0; i < n; ++i) {
            const double k = static_cast<double>(i);
            pen.draw(zS + (k * (zE - zS)) / gaps, yS + (k * (yE - yS)) / gaps, out);
        }
    }
    pen.finish();
    return out;
}

py::object drawCircLayer(Arguments& c) {
    auto [plt, axModel, layerColor, thisFiberCommandData] = c.args<4>();
    auto [word, type, matTag, numFiber, areaFiber, yCenter, zCenter, radius, startAng, endAng] =
        pyops::unpack<10>(thisFiberCommandData);
    BarPen pen("drawCircLayer", axModel, layerColor, areaFiber);
    const double a0 = radians(startAng), a1 = radians(endAng);
    const long long n = bar_count(numFiber);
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
    const GcPause pause;
    for (long long i = 0; i < n; ++i) {
        const double theta = n == 1 ? a0 : a0 + (static_cast<double>(i) * sweep) / parts;
        pen.draw(zc + r * std::sin(theta), yc + r * std::cos(theta), out);
    }
    pen.finish();
    return out;
}

}  // namespace rv::sections
