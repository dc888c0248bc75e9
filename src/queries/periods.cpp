// GetPeriods and getPeriods: natural periods from an eigen analysis of the live model.
#include "queries/queries.h"

#include "common/deps/ops.h"
#include "common/deps/stdlib.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "common/shared/eigen_guard.h"

#include <string>

namespace rv::queries {

namespace {

// str(round(x, 4)), the interpreter's rounding and shortest text.
std::string rounded(py::handle x) {
    return convert::to_text(py::str(builtins().round(x, py::int_(4))));
}

}  // namespace

// GetPeriods takes Neigen, printSwitch, the interface's path and fullGenLapack, in that order; the
// first two are turned into a whole number and a truth value before the model is loaded, so a bad
// value fails before anything else happens.
py::object GetPeriods(Arguments& c) {
    auto [NeigenIn, printSwitchIn, OpenSeesPyPath, fullGenLapack] = c.args<4>();
    // Read before the interface is taken.
    const py::int_ Neigen = convert::to_whole_number(NeigenIn, "Neigen");
    const bool printSwitch = pyops::truthy(printSwitchIn),
               fullSolver = pyops::truthy(fullGenLapack);
    Ops ops = Ops::load(OpenSeesPyPath);
    // modes is how many eigenvalues to walk. EigenValues is indexed from 0, while the periods are
    // keyed by mode number from 1.
    const auto [modes, EigenValues] = eigenvalues(ops, "Neigen", Neigen, fullSolver);

    Math math;
    py::object twoPi = py::int_(2) * math.pi();
    py::object zero = py::int_(0);
    py::dict thisPeriodList;
    const long long last = convert::to_long(modes);
    // For example, an eigenvalue of 39.48 gives T = 2π/√39.48 ≈ 1.0, stored under key iEigen and
    // printed as "Mode 1 T= 1.0sec".
    for (long long iEigen = 1; iEigen <= last; ++iEigen) {
        const std::string mode = "Mode " + std::to_string(iEigen);
        py::object thisEigen = EigenValues[py::int_(iEigen - 1)];
        // A zero or negative eigenvalue gets no entry in the result. Its message is printed
        // whatever printSwitch says.
        if (pyops::gt(thisEigen, zero)) {
            py::object thisT = twoPi / math.sqrt(thisEigen);
            thisPeriodList[py::int_(iEigen)] = thisT;
            if (printSwitch) pyprint(py::str(mode + " T= " + rounded(thisT) + "sec"));
        } else {
            pyprint(py::str(mode + " Negative Eigenvalue " + rounded(thisEigen)));
        }
    }
    return thisPeriodList;
}

py::object getPeriods(Arguments& c) {
    auto [Neigen, printSwitch, OpenSeesPyPath] = c.args<3>();
    // Passes its three arguments on to the GetPeriods body, looked up by name, so both names share
    // one computation.
    return sibling("GetPeriods")(Neigen, printSwitch, OpenSeesPyPath);
}

}  // namespace rv::queries
