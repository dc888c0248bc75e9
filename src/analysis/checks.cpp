#include "analysis/checks.h"

#include "common/py/convert.h"
#include "common/py/pyops.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rv::analysis {

Control check_control(const Ops& ops, py::handle node, py::handle dof) {
    // OpenSees itself only warns about a missing node or degree of freedom (or one it cannot read,
    // such as a numpy integer), sets no integrator and then runs load-controlled steps that it
    // reports as converged.
    Control c{convert::to_index(node), convert::to_index(dof)};
    const long long n = convert::to_long(c.node);
    const long long d = convert::to_long(c.dof);
    bool known = false;
    for (long long tag : ops.node_tags()) known = known || tag == n;
    if (!known)
        pyops::raise(PyExc_ValueError,
                     py::str("IDctrlNode {} is not a node of the model").format(c.node));
    py::object disp = ops.nodeDisp(c.node);
    const long long ndf = PySequence_Check(disp.ptr()) ? static_cast<long long>(py::len(disp)) : 1;
    if (d < 1 || d > ndf)
        pyops::raise(PyExc_ValueError, py::str("IDctrlDOF must be from 1 to {} at node {} (got {})")
                                           .format(ndf, c.node, c.dof));
    return c;
}

py::list supports_in(const Ops& ops, py::handle dof) {
    const long long d = convert::to_long(dof);
    auto holds = [d](const py::object& dofs) {
        const std::vector<long long> list = Ops::tag_list(dofs);
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    py::list nodes;
    std::set<long long> fixed;
    for (long long node : Ops::tag_list(ops.getFixedNodes())) {
        if (!holds(ops.getFixedDOFs(py::int_(node)))) continue;
        fixed.insert(node);
        nodes.append(py::int_(node));
    }
    for (long long node : Ops::tag_list(ops.getConstrainedNodes())) {
        const py::int_ tag(node);
        for (long long retained : Ops::tag_list(ops.getRetainedNodes(tag))) {
            if (!fixed.count(retained) || !holds(ops.getConstrainedDOFs(tag, py::int_(retained))))
                continue;
            nodes.append(tag);
            break;
        }
    }
    return nodes;
}

long long check_num_incr(py::handle numIncr) {
    const long long n = convert::to_long(convert::to_whole_number(numIncr, "numIncr"));
    if (n <= 0)
        pyops::raise(PyExc_ValueError,
                     py::str("numIncr must be a positive integer (got {})").format(numIncr));
    check_step_count("numIncr", py::int_(n));
    return n;
}

void check_step_count(const char* name, py::handle count) {
    if (pyops::le(count, py::int_(kMostSteps))) return;
    // A quotient of times is shown as the whole steps it holds.
    const std::optional<double> v = convert::plain_number(count);
    const py::object steps =
        v && std::isfinite(*v) ? pyops::int_of(count) : py::reinterpret_borrow<py::object>(count);
    pyops::raise(PyExc_ValueError,
                 py::str("{} = {} is more steps than can finish: OpenSees counts at most {}")
                     .format(name, steps, kMostSteps));
}

void check_record_length(const char* valuesName, std::size_t count, const char* dtName,
                         py::handle dt, const char* endName, py::handle end) {
    const py::object record = dt * py::int_(count);
    const bool endLonger = pyops::gt(end, record);
    if (!pyops::gt(endLonger ? end : py::handle(record), py::float_(kLongestRecord))) return;
    const py::str what = endLonger ? py::str("run to {} = {} s").format(endName, end)
                                   : py::str("a record of {} s").format(record);
    pyops::raise(
        PyExc_ValueError,
        py::str("{} holds {} values at {} = {}, {}: longer than the {} s these runs take "
                "(OpenSees integrates the record at 0.01 s steps when it makes the "
                "excitation pattern, 10,000,000 points at that limit)")
            .format(valuesName, count, dtName, dt, what, static_cast<long long>(kLongestRecord)));
}

py::list check_values(const char* name, py::handle values) {
    convert::require_sequence(values, name);
    py::list l = pyops::read_list(values);
    if (l.empty()) pyops::raise(PyExc_ValueError, py::str("{} must not be empty").format(name));
    return l;
}

py::list finite_values(const char* name, py::handle values) {
    const std::string each = std::string("every value of ") + name;
    py::list out;
    for (py::handle v : pyops::read_items(values))
        out.append(convert::to_finite_number(v, each.c_str()));
    return out;
}

py::list check_kseries(py::handle Kseries) {
    // A single target given as a number: the interpreter would say only that it is not iterable.
    if (convert::is_lone_number(Kseries))
        pyops::raise(PyExc_TypeError,
                     py::str("Kseries must be a sequence of targets, not {} (a single target is "
                             "[{!r}])")
                         .format(py::type::handle_of(Kseries).attr("__name__"), Kseries));
    py::list out;
    for (py::handle k : check_values("Kseries", Kseries))
        out.append(convert::to_finite_number(k, "every target of Kseries"));
    return out;
}

namespace {

py::object number_above(const char* name, py::handle value, bool zeroTaken) {
    py::object v = convert::to_number(value, name);
    const py::int_ zero(0);
    if (zeroTaken ? !pyops::ge(v, zero) : !pyops::gt(v, zero))
        pyops::raise(PyExc_ValueError, py::str(zeroTaken ? "{} must be 0 or more (got {})"
                                                         : "{} must be > 0 (got {})")
                                           .format(name, v));
    return convert::to_finite_number(v, name);
}

}  // namespace

py::object positive_number(const char* name, py::handle value) {
    return number_above(name, value, false);
}

py::object non_negative_number(const char* name, py::handle value) {
    return number_above(name, value, true);
}

}  // namespace rv::analysis
