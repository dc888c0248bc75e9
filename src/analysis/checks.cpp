/*
 * Checks what the runners are handed, and the model they run on, raising ValueError, TypeError or
 * RuntimeError with messages that name the value at fault. The model checks read the model's node
 * tags once per call through node_set. dofs_of then turns a node's nodeDisp length into its count
 * of degrees of freedom. check_control runs before a run, and require_run_after runs inside one,
 * after the caller's code. The number checks pass each value through the convert helpers before
 * comparing it, and check_values hands finite_values and check_kseries a list that is read only
 * once.
 */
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

namespace {

// The degrees of freedom of `node` (the length of its nodeDisp), or nothing when `nodes`, the
// model's node tags, does not hold it.
std::optional<long long> dofs_of(const Ops& ops, const std::set<long long>& nodes,
                                 const py::int_& node) {
    // The set is looked up first, so nodeDisp is asked only of a node the model holds.
    if (!nodes.count(convert::to_long(node))) return std::nullopt;
    py::object disp = ops.nodeDisp(node);
    // A nodeDisp that is not a sequence, such as a lone number, counts as one degree of freedom.
    return PySequence_Check(disp.ptr()) ? static_cast<long long>(py::len(disp)) : 1;
}

// A set gives the membership tests below, and repeated tags collapse into one.
std::set<long long> node_set(const Ops& ops) {
    const std::vector<long long> tags = ops.node_tags();
    return {tags.begin(), tags.end()};
}

}  // namespace

// Each value goes through convert::to_index (operator.index) before the checks, so a float node
// tag is refused by conversion rather than by lookup.
Control check_control(const Ops& ops, py::handle node, py::handle dof) {
    // OpenSees itself only warns about a missing node or degree of freedom (or one it cannot read,
    // such as a numpy integer), sets no integrator and then runs load-controlled steps that it
    // reports as converged.
    Control c{convert::to_index(node), convert::to_index(dof)};
    const long long d = convert::to_long(c.dof);
    const std::optional<long long> ndf = dofs_of(ops, node_set(ops), c.node);
    if (!ndf)
        pyops::raise(PyExc_ValueError,
                     py::str("IDctrlNode {} is not a node of the model").format(c.node));
    // With nodeDisp of length 3, IDctrlDOF 1 to 3 passes, while 0 or 4 raises "must be from 1 to
    // 3".
    if (d < 1 || d > *ndf)
        pyops::raise(PyExc_ValueError, py::str("IDctrlDOF must be from 1 to {} at node {} (got {})")
                                           .format(*ndf, c.node, c.dof));
    return c;
}

void require_run_after(const Ops& ops, const Control& control, const py::object& reactionNodes,
                       const char* callersCode) {
    // The element check comes first, so an element that lost a node is reported before anything
    // the checks below find.
    ops.require_element_nodes_after(callersCode);
    // `what` and the end of the message: what the next command would meet.
    auto removed = [&](const py::str& what, const char* meets) {
        pyops::raise(PyExc_RuntimeError,
                     py::str("{}, which the caller's code ({}) removed during the run: {}, so the "
                             "run ends here")
                         .format(what, callersCode, meets));
    };
    constexpr const char* kEnds = "OpenSees would end the process at the run's next step";
    const std::set<long long> nodes = node_set(ops);
    // The node set is read once and serves the control node, every load and every reaction node
    // below.
    const std::optional<long long> ndf = dofs_of(ops, nodes, control.node);
    // removed always raises, so the degree-of-freedom test is reached only for a node that still
    // exists, here one made anew with fewer degrees of freedom.
    if (!ndf) removed(py::str("the run controls IDctrlNode {}").format(control.node), kEnds);
    else if (convert::to_long(control.dof) > *ndf)
        pyops::raise(PyExc_RuntimeError,
                     py::str("the run controls IDctrlDOF {} of node {}, which has {} degrees of "
                             "freedom since the caller's code ({}) made it anew during the run, "
                             "so the run ends here")
                         .format(control.dof, control.node, *ndf, callersCode));
    // A load on a node or an element that is gone ends the process at the next step, whatever
    // integrator is in force.
    const std::vector<long long> elements = ops.element_tags();
    const std::set<long long> elementSet(elements.begin(), elements.end());
    // Every pattern's node loads and element loads are tested against sets read before the loop,
    // and the first tag that is gone raises.
    for (long long pattern : Ops::tag_list(ops.getPatterns())) {
        const py::int_ p(pattern);
        for (long long node : Ops::tag_list(ops.getNodeLoadTags(p)))
            if (!nodes.count(node))
                removed(py::str("pattern {} loads node {}").format(p, node), kEnds);
        for (long long element : Ops::tag_list(ops.getEleLoadTags(p)))
            if (!elementSet.count(element))
                removed(py::str("pattern {} loads element {}").format(p, element), kEnds);
    }
    // None means no reactions are recorded; any other value is read as items, and each is
    // converted to a tag.
    if (reactionNodes.is_none()) return;
    for (py::handle node : pyops::read_items(reactionNodes))
        if (!nodes.count(convert::to_long(node)))
            removed(py::str("the run records the reaction of node {}").format(node),
                    "OpenSees has no reaction to give for it");
}

// Works in two passes, so that constrained nodes can be matched against the fixed nodes the first
// pass found.
py::list supports_in(const Ops& ops, py::handle dof) {
    const long long d = convert::to_long(dof);
    auto holds = [d](const py::object& dofs) {
        const std::vector<long long> list = Ops::tag_list(dofs);
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    py::list nodes;
    std::set<long long> fixed;
    // First pass: a fixed node counts only when its fixed DOFs include `dof`, and it is remembered
    // in `fixed` for the second pass.
    for (long long node : Ops::tag_list(ops.getFixedNodes())) {
        if (!holds(ops.getFixedDOFs(py::int_(node)))) continue;
        fixed.insert(node);
        nodes.append(py::int_(node));
    }
    // Second pass: a constrained node counts when some retained node is fixed in `dof` and their
    // constraint covers `dof`, and break adds it only once. For example, node 1 fixed in 1 and
    // node 5 tied to it by equalDOF 1 2 give [1, 5] for dof 1, but [] for dof 3.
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

// to_whole_number first, then the sign test, then the step limit. For example, 0 raises "must be a
// positive integer", and 3000000000 raises the step-count error.
long long check_num_incr(py::handle numIncr) {
    const long long n = convert::to_long(convert::to_whole_number(numIncr, "numIncr"));
    if (n <= 0)
        pyops::raise(PyExc_ValueError,
                     py::str("numIncr must be a positive integer (got {})").format(numIncr));
    check_step_count("numIncr", py::int_(n));
    return n;
}

void check_step_count(const char* name, py::handle count) {
    // The comparison is made on Python objects, so a big int or a float quotient needs no C++
    // conversion; any count up to kMostSteps returns.
    if (pyops::le(count, py::int_(kMostSteps))) return;
    // A quotient of times is shown as the whole steps it holds.
    const std::optional<double> v = convert::plain_number(count);
    // A finite count is shown as its whole part, so 3.5e9 is shown as 3500000000; a non-finite or
    // non-plain value is shown as given.
    const py::object steps =
        v && std::isfinite(*v) ? pyops::int_of(count) : py::reinterpret_borrow<py::object>(count);
    pyops::raise(PyExc_ValueError,
                 py::str("{} = {} is more steps than can finish: OpenSees counts at most {}")
                     .format(name, steps, kMostSteps));
}

void check_record_length(const char* valuesName, std::size_t count, const char* dtName,
                         py::handle dt, const char* endName, py::handle end) {
    // The record's duration is dt × count as a Python number, compared with the run's end. For
    // example, dt 0.01 with 20,000,000 values is 200000 s, which is over kLongestRecord.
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

// Read once, because an iterator would be exhausted by a second pass; emptiness is tested on the
// list that was read.
py::list check_values(const char* name, py::handle values) {
    convert::require_sequence(values, name);
    py::list l = pyops::read_list(values);
    if (l.empty()) pyops::raise(PyExc_ValueError, py::str("{} must not be empty").format(name));
    return l;
}

py::list finite_values(const char* name, py::handle values) {
    // The name in the message is built once, before the loop, and kept alive across every
    // conversion.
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
    // check_values comes first, so an empty value or one that is not a sequence is refused before
    // any target is converted.
    py::list out;
    for (py::handle k : check_values("Kseries", Kseries))
        out.append(convert::to_finite_number(k, "every target of Kseries"));
    return out;
}

namespace {

py::object number_above(const char* name, py::handle value, bool zeroTaken) {
    py::object v = convert::to_number(value, name);
    const py::int_ zero(0);
    // The comparisons run on Python objects, so NaN fails both and gets the range message;
    // infinity passes here and is refused by to_finite_number. Zero passes only when zeroTaken is
    // set.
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

void check_record_seen(const char* valuesName, std::size_t count, const char* dtName, py::handle dt,
                       const char* stepName, py::handle step) {
    // Returns without a check when either value is not above zero, NaN included.
    const double spacing = convert::to_double(dt), first = convert::to_double(step);
    if (!(spacing > 0.0) || !(first > 0.0)) return;
    // The series reads a time t between points floor(t / dt) and the one after, and 0.0 when there
    // is none: the first step sees the record when the record holds that later point.
    const double shortest = std::floor(first / spacing) + 2.0;
    // An infinite quotient leaves `shortest` infinite, and the check is skipped.
    if (!std::isfinite(shortest) || static_cast<double>(count) >= shortest) return;
    // The message places the last point at (count − 1) × dt and shows `shortest` as an int.
    pyops::raise(
        PyExc_ValueError,
        py::str("{} holds {} value{} at {} = {}, too short for this run: OpenSees' Path series "
                "reads 0.0 from the record's last point (t = {}) on, and the first step ends at "
                "t = {} ({}), so the run would see none of the record; the shortest record it "
                "sees holds {} values")
            .format(valuesName, count, count == 1 ? "" : "s", dtName, dt, dt * py::int_(count - 1),
                    step, stepName, pyops::int_of(py::float_(shortest))));
}

}  // namespace rv::analysis
