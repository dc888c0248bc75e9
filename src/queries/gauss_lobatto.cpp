// Weights and section locations of the Gauss-Lobatto rule with 2 to 10 points, on the unit
// interval of an element. The 2- to 7-point rules are the closed forms on [-1, 1], evaluated in
// doubles at each call (the build keeps the compiler from fusing multiply-adds, so the values are
// the ones Python's float arithmetic gives); the 8- to 10-point rules are stored (lobatto_rows.h).
#include "queries/queries.h"

#include "common/py/convert.h"
#include "common/py/pyops.h"
#include "queries/lobatto_rows.h"

#include <cmath>
#include <string>
#include <vector>

namespace rv::queries {

namespace {

template <std::size_t N>
std::vector<double> row(const std::array<double, N>& stored) {
    return {stored.begin(), stored.end()};
}

// Weights of the n-point rule as tabled: on [-1, 1] for 2 to 7 points, as stored for 8 to 10.
std::vector<double> weight_row(int n) {
    using std::sqrt;
    switch (n) {
        case 2:
            return {1.0, 1.0};
        case 3:
            return {1.0 / 3.0, 4.0 / 3.0, 1.0 / 3.0};
        case 4:
            return {1.0 / 6.0, 5.0 / 6.0, 5.0 / 6.0, 1.0 / 6.0};
        case 5:
            return {0.1, 49.0 / 90.0, 32.0 / 45.0, 49.0 / 90.0, 0.1};
        case 6: {
            const double outer = (14.0 - sqrt(7.0)) / 30.0, inner = (14.0 + sqrt(7.0)) / 30.0;
            return {1.0 / 15.0, outer, inner, inner, outer, 1.0 / 15.0};
        }
        case 7: {
            const double outer = (124.0 - 7.0 * sqrt(15.0)) / 350.0,
                         inner = (124.0 + 7.0 * sqrt(15.0)) / 350.0;
            return {1.0 / 21.0, outer, inner, 256.0 / 525.0, inner, outer, 1.0 / 21.0};
        }
        case 8:
            return row(lobatto::weights8);
        case 9:
            return row(lobatto::weights9);
        default:
            return row(lobatto::weights10);
    }
}

// Points of the n-point rule as tabled: on [-1, 1] for 2 to 7 points, on [0, 1] for 8 to 10.
std::vector<double> point_row(int n) {
    using std::sqrt;
    switch (n) {
        case 2:
            return {-1.0, 1.0};
        case 3:
            return {-1.0, 0.0, 1.0};
        case 4: {
            const double x = sqrt(1.0 / 5.0);
            return {-1.0, -x, +x, 1.0};
        }
        case 5: {
            const double x = sqrt(3.0 / 7.0);
            return {-1.0, -x, 0.0, +x, 1.0};
        }
        case 6: {
            const double outer = sqrt(1.0 / 3.0 + 2.0 * sqrt(7.0) / 21.0),
                         inner = sqrt(1.0 / 3.0 - 2.0 * sqrt(7.0) / 21.0);
            return {-1.0, -outer, -inner, +inner, +outer, 1.0};
        }
        case 7: {
            const double outer = sqrt(5.0 / 11.0 + 2.0 / 11.0 * sqrt(5.0 / 3.0));
            const double inner = sqrt(5.0 / 11.0 - 2.0 / 11.0 * sqrt(5.0 / 3.0));
            return {-1.0, -outer, -inner, 0.0, +inner, +outer, 1.0};
        }
        case 8:
            return row(lobatto::points8);
        case 9:
            return row(lobatto::points9);
        default:
            return row(lobatto::points10);
    }
}

// Npts counts the points of one of the rules from 2 to 10: an integer (any object with __index__)
// selects its rule; a number equal to one of them that is not an integer (4.0) is a count in the
// wrong form, refused as every count is; anything else names no rule.
int point_count(py::handle Npts) {
    const bool integer = PyIndex_Check(Npts.ptr()) && !PySequence_Check(Npts.ptr());
    const py::object n = integer ? py::object(convert::to_index(Npts)) : py::object();
    for (int k = 2; k <= 10; ++k) {
        if (pyops::eq(integer ? n : py::reinterpret_borrow<py::object>(Npts), py::int_(k))) {
            convert::to_whole_number(Npts, "Npts");
            return k;
        }
    }
    pyops::raise(PyExc_ValueError, "Npts must be an integer from 2 to 10 (got " +
                                       convert::to_text(py::repr(Npts)) + ")");
}

py::list floats(const std::vector<double>& values) {
    py::list out;
    for (double v : values) out.append(pyops::real(v));
    return out;
}

}  // namespace

py::object getIntegrationGaussLobattoQuadratureWts(Arguments& c) {
    auto [Npts] = c.args<1>();
    const std::vector<double> wList = weight_row(point_count(Npts));
    // Scaled by the sum of the entries taken, so the weights sum to 1 whatever the table's
    // rounding.
    double Wtotal = 0.0;
    for (double w : wList) Wtotal = Wtotal + w;
    std::vector<double> weights;
    for (double w : wList) weights.push_back(w / Wtotal);
    return floats(weights);
}

py::object getIntegrationGaussLobattoQuadratureLocs(Arguments& c) {
    auto [Npts] = c.args<1>();
    const std::vector<double> xList = point_row(point_count(Npts));
    const double ElementStart = xList.front(), ElementLength = xList.back() - xList.front();
    const double domainStart = 0.0, domainLength = 1.0;
    const double Lscale = domainLength / ElementLength;
    std::vector<double> locations;
    for (double xo : xList) locations.push_back(domainStart + Lscale * (xo - ElementStart));
    return floats(locations);
}

}  // namespace rv::queries
