// Section locations and weights of the HingeRadau and HingeRadauTwo plastic-hinge integrations,
// as fractions of the element length. The caller's numbers go through Python's own arithmetic, so
// ints, floats and numpy scalars (taken as the Python numbers they stand for) give what the
// expressions give in Python, errors included (L == 0: ZeroDivisionError "float division by zero").
#include "queries/queries.h"

#include "common/py/convert.h"
#include "common/py/pyops.h"

#include <cmath>
#include <optional>

namespace rv::queries {

namespace {

using pyops::real;

// What tells the two rules apart. HingeRadau: end regions four hinges long; HingeRadauTwo: one
// hinge long. Each region carries a two-point Gauss-Radau rule (end point, and a point two thirds
// of the region in, weighted a quarter and three quarters of it); the interior a two-point
// Gauss-Legendre rule of half-length alpha about beta.
struct Rule {
    // half the combined end regions per unit hinge length: the int 2, or 0.5
    py::object regionHalf;
    double radau;  // second Radau point per unit hinge length: 8/3 or 2/3
    // factor of the end point's weight; HingeRadau's is lp/L itself
    std::optional<double> endWeight;
    double nextWeight;  // factor of the second Radau point's weight
};

Rule hinge_radau() { return {py::int_(2), 8.0 / 3.0, std::nullopt, 3.0}; }
Rule hinge_radau_two() { return {real(0.5), 2.0 / 3.0, 0.25, 0.75}; }

struct Args {
    py::object L, lpI, lpJ;
};

Args read(Arguments& c) {
    auto [L, lpI, lpJ] = c.args<3>();
    return {convert::to_plain(L, "L"), convert::to_plain(lpI, "lpI"),
            convert::to_plain(lpJ, "lpJ")};
}

py::object alpha(const Rule& r, const Args& a, const py::object& oneOverL) {
    return real(0.5) - (r.regionHalf * (a.lpI + a.lpJ)) * oneOverL;
}

py::object locations(const Rule& r, const Args& a) {
    const py::object oneOverL = real(1.0) / a.L;
    const double oneRoot3 = 1.0 / std::sqrt(3.0);
    const py::object half = alpha(r, a, oneOverL);
    const py::object beta = real(0.5) + (r.regionHalf * (a.lpI - a.lpJ)) * oneOverL;
    const py::object x1 = (real(r.radau) * a.lpI) * oneOverL;
    const py::object x2 = half * real(-oneRoot3) + beta;
    const py::object x3 = half * real(oneRoot3) + beta;
    const py::object x4 = real(1.0) - (real(r.radau) * a.lpJ) * oneOverL;
    return pyops::list_of(real(0.0), x1, x2, x3, x4, real(1.0));
}

py::object weights(const Rule& r, const Args& a) {
    const py::object oneOverL = real(1.0) / a.L;
    auto end = [&](const py::object& lp) {
        return r.endWeight ? (real(*r.endWeight) * lp) * oneOverL : lp * oneOverL;
    };
    const py::object w0 = end(a.lpI);
    const py::object w1 = (real(r.nextWeight) * a.lpI) * oneOverL;
    const py::object interior = alpha(r, a, oneOverL);
    const py::object w4 = (real(r.nextWeight) * a.lpJ) * oneOverL;
    const py::object w5 = end(a.lpJ);
    return pyops::list_of(w0, w1, interior, interior, w4, w5);
}

}  // namespace

py::object getSectionLocationsHingeRadauBeamIntegration(Arguments& c) {
    return locations(hinge_radau(), read(c));
}
py::object getWeightsHingeRadauBeamIntegration(Arguments& c) {
    return weights(hinge_radau(), read(c));
}
py::object getSectionLocationsHingeRadauTwoBeamIntegration(Arguments& c) {
    return locations(hinge_radau_two(), read(c));
}
py::object getWeightsHingeRadauTwoBeamIntegration(Arguments& c) {
    return weights(hinge_radau_two(), read(c));
}

}  // namespace rv::queries
