// The checks the runners make before they touch the model: the control node and degree of
// freedom, the supports of the base shear, and the counts, steps and values a caller gives.
#pragma once

#include "common/deps/ops.h"

#include <pybind11/pybind11.h>

#include <cstddef>

namespace py = pybind11;

namespace rv::analysis {

// The control node and degree of freedom as the ints OpenSees reads.
struct Control {
    py::int_ node, dof;
};

// A control node that is a node of the model, and a degree of freedom it has (1..ndf); ValueError
// naming the value otherwise. Only queries are issued.
Control check_control(const Ops& ops, py::handle node, py::handle dof);

// The same model again inside a run, once the caller's code has run there (`callersCode` names it:
// a peak drawing) and before the run's next command: RuntimeError, naming what that code removed,
// when an element lost a node (Ops::require_element_nodes_after), the control node or its degree
// of freedom is gone, a load pattern loads a node or an element no longer in the domain, or a node
// whose reaction the run records (`reactionNodes`, None for none) is gone. OpenSees ends the
// process at the next step on the first three, and has no reaction to give for the last. Only
// queries are issued.
void require_run_after(const Ops& ops, const Control& control, const py::object& reactionNodes,
                       const char* callersCode);

// The nodes whose reactions make the base shear in `dof`, asked of the model once: every node
// fixed in that degree of freedom, and every node tied in it to such a node by a multi-point
// constraint (equalDOF, a rigid link). OpenSees reports the reaction of a base hinged by equalDOF
// on the tied node, the column's own end, not on the fixed one; a spring to a fixed node brings
// its force to the fixed node.
py::list supports_in(const Ops& ops, py::handle dof);

// The largest count of steps or increments OpenSees takes in one analysis (a C int).
inline constexpr long long kMostSteps = 2147483647;

// The increments per target: operator.index first, then from 1 to kMostSteps; the count as a C++
// number.
long long check_num_incr(py::handle numIncr);

// ValueError "<name> = <count> is more steps than can finish: ..." when a count of steps (an int,
// or the float of a time span over a step) is above kMostSteps.
void check_step_count(const char* name, py::handle count);

// The longest record a single-degree-of-freedom run takes, in seconds. OpenSees 3.7 integrates the
// acceleration record at 0.01 s steps, into vectors of duration / 0.01 + 1 numbers, when it makes
// the excitation pattern, in one command that Ctrl-C cannot stop: 10^7 points here (a second or
// more, and 0.3 GB or more); one of 3e6 s ended the process under a cap of 4 GB. OpenSees 3.8 makes
// no such vectors; the limit holds there too, so a script runs alike on both.
inline constexpr double kLongestRecord = 100000.0;

// ValueError naming the record (`count` values of `valuesName` at `dtName` = dt), the run's end
// time where that is longer, and the limit, when the longer of the two is above kLongestRecord.
void check_record_length(const char* valuesName, std::size_t count, const char* dtName,
                         py::handle dt, const char* endName, py::handle end);

// values taken once into a list, refused when empty (ValueError "<name> must not be empty") or when
// they are no sequence of numbers (convert::require_sequence: a mapping, a set, bytes, a text).
py::list check_values(const char* name, py::handle values);

// The same list with every item as the Python float or int OpenSees reads
// (convert::to_finite_number: TypeError or ValueError naming "every value of <name>").
py::list finite_values(const char* name, py::handle values);

// Kseries taken once into a list of numbers OpenSees reads, refused when it is a single number (a
// TypeError that shows it as a list of one target), when empty or when a target is not a finite
// number (the push would take no step and report nothing but zeros).
py::list check_kseries(py::handle Kseries);

// A number handed to OpenSees (convert::to_number naming it), refused with ValueError "<name> must
// be > 0 (got <value>)" unless it is above 0 (so NaN too), then with ValueError unless it is
// finite.
py::object positive_number(const char* name, py::handle value);

// The same for a number of 0 or more: "<name> must be 0 or more (got <value>)".
py::object non_negative_number(const char* name, py::handle value);

// ValueError when a record of `count` values at `dtName` = dt is too short for a run whose first
// step ends at `step` (named `stepName`): OpenSees' Path series reads 0.0 from the record's last
// point on (at t = (count - 1) x dt and after, on 3.7 and 3.8 alike; the last value acts only
// through the interpolation before it), so the run would answer zeros for a record that is not
// zero. The message names the shortest record the run sees.
void check_record_seen(const char* valuesName, std::size_t count, const char* dtName, py::handle dt,
                       const char* stepName, py::handle step);

}  // namespace rv::analysis
