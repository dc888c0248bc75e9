// An eigen analysis of the live model, checked before OpenSees is asked for one and carried
// through what this OpenSees does with the usual calls. OpenSees ends the process when the model
// has no free degree of freedom ("DGGEV parameter number 5 had an illegal value", exit status 0,
// or "ProfileSPDLinSOE::getX", exit status 255), answers garbage for more modes than there are
// free degrees of freedom, and reports a model without mass, a second eigen analysis of a model
// without analysis objects and a default solver asked for more modes than it can find only as
// "See stderr output".
#pragma once

#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace rv {

struct Eigenvalues {
    py::int_ modes;   // the number of modes asked, as an int
    py::list values;  // what eigen answered, mode 1 first
};

// The eigenvalues of `count` modes (the parameter `name`) of the live model, from `eigen(count)`,
// or `eigen("-fullGenLapack", count)` when `fullSolver` is true. Before the command, in this
// order: TypeError unless `count` is an integer; RuntimeError when the model has no node or no free
// degree of freedom (every one fixed or constrained); ValueError unless it is from 1 to the number
// of free degrees of freedom; RuntimeError when a nodal mass or an element's forces (with or
// without inertia) are not finite numbers (OpenSees' solvers end the process or run without end on
// such a model); RuntimeError when no free degree of freedom carries mass, nodal or element mass.
// Only queries are issued for these, and the trial accelerations the element-mass check sets are
// put back.
// Then:
// - a model without analysis objects of the caller's: OpenSees made its own for the last eigen
//   analysis and refuses the next one of the same solver; it is made to take a new solver, and
//   nothing of the caller's is wiped;
// - the default solver (ARPACK) is asked for one mode more than `count` (where `count` is above
//   one and at least two below the number of free degrees of freedom) and its answer cut to
//   `count`: asked for just as many, it can leave out the second of two equal modes and answer the
//   next one in its place, with no word;
// - the default solver finds fewer modes than the model has degrees of freedom with mass (about
//   half as many, and none of a model of one degree of freedom): the full solver, which finds the
//   same eigenvalues, takes over on models of up to 600 free degrees of freedom, and a larger one
//   raises ValueError saying so;
// - the default solver stops at its iteration limit and answers garbage as if it had converged
//   (6.9e-310 or 0.0; two equal eigenvalues with one mode asked do it): an answer where OpenSees
//   said so, or with a value that is not finite or is below the smallest normal double in size,
//   is asked again of the same solver with one, then two more modes, and the first clean answer
//   stands, cut to the modes asked; when none is clean, the full solver stands in where the
//   default one refused the last of them or no more can be asked (as above), else RuntimeError
//   names the solves, what they gave and the way out (more modes);
// - both solvers solve under the constraint handler of the analysis; where that handler keeps
//   the constraints in the system (Penalty, Lagrange; Plain leaves out those it cannot condense:
//   more equations than degrees of freedom neither fixed nor constrained, after the solve), the
//   system has modes of the handler's own: no answer of the full solver (the caller's choice or
//   standing in) is taken, nor one of the default solver with a mode that is not positive or is
//   not carried by the model's nodal masses, nor any where constraints were left out;
//   RuntimeError saying so, naming the handler as the cause and the ways out (fewer modes, the
//   Transformation handler, wipeAnalysis before the call);
// - modes beyond the degrees of freedom that carry mass (the full solver answers them as
//   infinite): ValueError naming both numbers;
// - any other refusal: OpenSees' error type with OpenSees' own words, never "See stderr output".
// A model that had no analysis objects before has none after, whatever way the analysis ends (the
// caller's own eigen then works as on a model the module never saw); one that had keeps its own.
// OpenSees' words on a successful analysis of the caller's solver reach sys.stderr as usual.
// A Ctrl-C that came during a solve, which OpenSees runs to its end, is raised when it returns.
Eigenvalues eigenvalues(const Ops& ops, const char* name, py::handle count, bool fullSolver);

}  // namespace rv
