// Section locations and weights of the HingeRadau and HingeRadauTwo plastic-hinge integrations,
// as fractions of the element length. The caller's numbers go through Python's own arithmetic, so
// ints, floats and numpy scalars give what the expressions give in Python, errors included
// (L == 0: ZeroDivisionError "float division by zero").
#include "queries/queries.h"

#include "common/pyops.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace rv::queries {

namespace {

// A number under Python's arithmetic; each operation raises the interpreter's exception.
struct Num {
    py::object o;
};
Num operator+(const Num& a, const Num& b) { return {pyops::add(a.o, b.o)}; }
Num operator-(const Num& a, const Num& b) { return {pyops::subtract(a.o, b.o)}; }
Num operator*(const Num& a, const Num& b) { return {pyops::multiply(a.o, b.o)}; }
Num operator/(const Num& a, const Num& b) { return {pyops::true_divide(a.o, b.o)}; }
Num real(double x) { return {pyops::real(x)}; }

// What tells the two rules apart. HingeRadau: end regions four hinges long; HingeRadauTwo: one
// hinge long. Each region carries a two-point Gauss-Radau rule (end point, and a point two thirds
// of the region in, weighted a quarter and three quarters of it); the interior a two-point
// Gauss-Legendre rule of half-length alpha about beta.
struct Rule {
    Num regionHalf;  // half the combined end regions per unit hinge length: the int 2, or 0.5
    double radau;    // second Radau point per unit hinge length: 8/3 or 2/3
    std::optional<double> endWeight;  // factor of the end point's weight; HingeRadau's is lp/L itself
    double nextWeight;                // factor of the second Radau point's weight
};

Rule hinge_radau() { return {{py::int_(2)}, 8.0 / 3.0, std::nullopt, 3.0}; }
Rule hinge_radau_two() { return {{pyops::real(0.5)}, 2.0 / 3.0, 0.25, 0.75}; }

struct Args {
    Num L, lpI, lpJ;
};

Args read(Call& c) {
    auto [L, lpI, lpJ] = c.args<3>();
    return {{L}, {lpI}, {lpJ}};
}

Num alpha(const Rule& r, const Args& a, const Num& oneOverL) { return real(0.5) - (r.regionHalf * (a.lpI + a.lpJ)) * oneOverL; }

py::list list_of(std::initializer_list<Num> entries) {
    py::list out;
    for (const Num& n : entries) out.append(n.o);
    return out;
}

py::object locations(const Rule& r, const Args& a) {
    const Num oneOverL = real(1.0) / a.L;
    const double oneRoot3 = 1.0 / std::sqrt(3.0);
    const Num half = alpha(r, a, oneOverL);
    const Num beta = real(0.5) + (r.regionHalf * (a.lpI - a.lpJ)) * oneOverL;
    const Num x1 = (real(r.radau) * a.lpI) * oneOverL;
    const Num x2 = half * real(-oneRoot3) + beta;
    const Num x3 = half * real(oneRoot3) + beta;
    const Num x4 = real(1.0) - (real(r.radau) * a.lpJ) * oneOverL;
    return list_of({real(0.0), x1, x2, x3, x4, real(1.0)});
}

py::object weights(const Rule& r, const Args& a) {
    const Num oneOverL = real(1.0) / a.L;
    auto end = [&](const Num& lp) { return r.endWeight ? (real(*r.endWeight) * lp) * oneOverL : lp * oneOverL; };
    const Num w0 = end(a.lpI);
    const Num w1 = (real(r.nextWeight) * a.lpI) * oneOverL;
    const Num interior = alpha(r, a, oneOverL);
    const Num w4 = (real(r.nextWeight) * a.lpJ) * oneOverL;
    const Num w5 = end(a.lpJ);
    return list_of({w0, w1, interior, interior, w4, w5});
}

}  // namespace

py::object getSectionLocationsHingeRadauBeamIntegration(Call& c) { return locations(hinge_radau(), read(c)); }
py::object getWeightsHingeRadauBeamIntegration(Call& c) { return weights(hinge_radau(), read(c)); }
py::object getSectionLocationsHingeRadauTwoBeamIntegration(Call& c) { return locations(hinge_radau_two(), read(c)); }
py::object getWeightsHingeRadauTwoBeamIntegration(Call& c) { return weights(hinge_radau_two(), read(c)); }

}  // namespace rv::queries
