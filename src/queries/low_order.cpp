// getIntegrationWeights_LowOrderBeamIntegration: the weights of a LowOrder rule's free points, so
// that the whole rule integrates 1, x, ..., x^(Nf-1) over [0, 1] exactly.
#include "queries/queries.h"

#include "common/deps/numpy.h"
#include "common/deps/scipy.h"
#include "common/py/convert.h"
#include "common/py/pyops.h"

namespace rv::queries {

namespace {

// The first n items of a sequence, each read once through convert::to_plain: a float32 location
// or weight computes as the Python float it stands for.
py::list numbers_of(py::handle sequence, Py_ssize_t n, const char* name) {
    py::list out;
    for (Py_ssize_t j = 0; j < n; ++j)
        out.append(convert::to_plain(pyops::item(sequence, j), name));
    return out;
}

}  // namespace

py::object getIntegrationWeights_LowOrderBeamIntegration(Arguments& c) {
    auto [ptsIn, wtsIn] = c.args<2>();
    Numpy np;
    ScipyLinalg linalg;
    const Py_ssize_t nIP = static_cast<Py_ssize_t>(py::len(ptsIn)),
                     Nc = static_cast<Py_ssize_t>(py::len(wtsIn));
    const Py_ssize_t Nf = nIP - Nc;
    if (Nf < 0) pyops::raise(PyExc_ValueError, "pts must hold more points than wts holds weights");
    // Every weight given: nothing left to solve for.
    if (Nf == 0) return np.zeros(0);
    // The system's matrix holds Nf x Nf doubles: refused before numpy is asked for it when it
    // would pass 1 GiB (200,000 points would ask for 320 GB).
    constexpr double kMatrixLimit = 1024.0 * 1024.0 * 1024.0;
    const double bytes = 8.0 * static_cast<double>(Nf) * static_cast<double>(Nf);
    if (bytes > kMatrixLimit)
        pyops::raise(PyExc_ValueError,
                     py::str("pts and wts leave {} weights to solve for: their {} x {} matrix "
                             "would take {:.3g} GB, more than 1 GiB")
                         .format(Nf, Nf, Nf, bytes / 1e9));
    // Each of the Nf rows takes a power of every point: Nf x nIP powers of the interpreter, about
    // 0.4 us each. A rule of 11,001 points (121 million powers) computed for most of a minute
    // before its matrix, a Vandermonde matrix, proved singular, as it is in floating point long
    // before; such a rule is refused before anything is computed.
    constexpr double kMostPowers = 4e6;
    const double powers = static_cast<double>(Nf) * static_cast<double>(nIP);
    if (powers > kMostPowers)
        pyops::raise(PyExc_ValueError,
                     py::str("pts and wts leave {} weights to solve for, from {} points: {:.4g} "
                             "powers to compute, more than the {:.0f} this rule takes (its matrix "
                             "is singular in floating point long before)")
                         .format(Nf, nIP, powers, kMostPowers));

    const py::list pts = numbers_of(ptsIn, nIP, "every point of pts"),
                   wts = numbers_of(wtsIn, Nc, "every weight of wts");
    // Row i: the free points' sum of weight * x^i equals 1/(i+1) less the given points' sum.
    // Python's ** with the int i, so a point at 0 enters row 0 with its full weight (0 ** 0 == 1).
    py::object R = np.zeros(Nf);
    for (Py_ssize_t i = 0; i < Nf; ++i) {
        const py::int_ power(i);
        py::object sum = py::int_(0);
        for (Py_ssize_t j = 0; j < Nc; ++j) {
            py::object w = pyops::item(wts, j);
            py::object term = w * pyops::pow(pyops::item(pts, j), power);
            sum = sum + term;
        }
        R[power] = pyops::real(1.0 / static_cast<double>(i + 1)) - sum;
    }
    py::object J = np.zeros(py::make_tuple(Nf, Nf));
    for (Py_ssize_t i = 0; i < Nf; ++i) {
        const py::int_ power(i);
        py::object rowI = J[power];
        for (Py_ssize_t j = 0; j < Nf; ++j)
            rowI[py::int_(j)] = pyops::pow(pyops::item(pts, Nc + j), power);
    }
    return linalg.solve(J, R);
}

}  // namespace rv::queries
