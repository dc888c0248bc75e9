// The static push run and the cyclic static run: displacement control through a list of targets,
// each failed increment retried in quarters with the static convergence script.
#include "analysis/analysis.h"
#include "analysis/checks.h"
#include "analysis/choices.h"
#include "analysis/stepping.h"
#include "common/deps/ops.h"
#include "common/py/convert.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"

namespace rv::analysis {

using namespace pybind11::literals;

namespace {

// recordDataRealTime as the cyclic run reads it: 0 for no recording, None for the base shear,
// else the node whose reaction is recorded. A value equal to False (0 and 0.0 too) is 0; one
// equal to True (1 and 1.0 too) asks for the base shear, since the reaction of the free control
// node is only its leftover unbalance; any other integer (numpy's too) is a node tag, so node 1's
// own reaction cannot be asked for, and a float above 0 a tag in the wrong form (refused as every
// tag is: one from arithmetic would name another node). Zero and negative values record nothing.
// A NaN (of any kind: a float, numpy's, a Decimal) is none of these, and is refused: it would
// record nothing.
py::object recording_node(py::handle value) {
    if (pyops::eq(value, py::bool_(false))) return py::int_(0);
    if (pyops::eq(value, py::bool_(true))) return py::none();
    const py::object v = convert::to_plain(value, "recordDataRealTime");
    if (PyIndex_Check(v.ptr()) && !PySequence_Check(v.ptr())) return convert::to_index(v);
    if (PyFloat_Check(v.ptr()) && pyops::gt(v, py::int_(0)))
        return convert::to_whole_number(v, "recordDataRealTime");
    py::object node = convert::opensees_value(value);
    if (PyFloat_CheckExact(node.ptr()) && pyops::is_nan(node))
        pyops::raise(PyExc_ValueError,
                     py::str("recordDataRealTime = {!r} is not a number: give the tag of a node "
                             "(an integer), True for the base shear, or 0 for no record")
                         .format(value));
    return node;
}

// ValueError unless the node whose reaction is recorded is an integer naming a node of the model:
// OpenSees refuses the reaction of any other (2.5, 2.0, a tag the model lacks) only at the first
// recorded point, with the model moved by the first step.
void require_reaction_node(const Ops& ops, py::handle recordDataRealTime, py::handle node) {
    bool known = false;
    if (PyLong_CheckExact(node.ptr()))
        for (long long tag : ops.node_tags()) known = known || pyops::eq(py::int_(tag), node);
    if (known) return;
    pyops::raise(PyExc_ValueError,
                 py::str("recordDataRealTime = {!r} names no node of the model: give the tag of a "
                         "node (an integer), True for the base shear, or 0 for no record")
                     .format(recordDataRealTime));
}

// What both static runs read first, checked in this order before any command: the targets, the
// amplitude, the increments per target, the control node and dof as integers, the OpenSees
// interface, and the node and dof against its model.
struct PushArgs {
    py::list targets;
    py::object amp;
    long long count;
    py::int_ increments;
    Ops ops;
    Control control;
};

PushArgs read_push(py::handle Kseries, py::handle ampFactor, py::handle numIncr,
                   py::handle OpenSeesPyPath, py::handle IDctrlNode, py::handle IDctrlDOF) {
    py::list targets = check_kseries(Kseries);
    py::object amp = convert::to_finite_number(ampFactor, "ampFactor");
    const long long count = check_num_incr(numIncr);
    const py::int_ node = convert::to_whole_number(IDctrlNode, "IDctrlNode"),
                   dof = convert::to_whole_number(IDctrlDOF, "IDctrlDOF");
    Ops ops = Ops::load(OpenSeesPyPath);
    const Control control = check_control(ops, node, dof);
    ops.require_element_nodes();
    return {std::move(targets), std::move(amp), count, py::int_(count), std::move(ops), control};
}

}  // namespace

py::object runQuickStaticAnalysis(Arguments& c) {
    auto [Kseries, ampFactor, numIncr, IDctrlNode, IDctrlDOF, RecordSwitch, OpenSeesPyPath] =
        c.args<7>();
    const bool recording = pyops::truthy(RecordSwitch);
    auto [targets, amp, count, increments, ops, control] =
        read_push(Kseries, ampFactor, numIncr, OpenSeesPyPath, IDctrlNode, IDctrlDOF);
    // Displacement control scales the reference load of the load patterns: without one OpenSees
    // writes its complaints for every step, and the run would look like one without a record.
    if (Ops::tag_list(ops.getPatterns()).empty())
        pyops::raise(PyExc_ValueError,
                     "runQuickStaticAnalysis pushes the model along the reference load of its "
                     "load patterns, and the domain holds no load pattern: define one with the "
                     "loads to push with (ops.pattern('Plain', ...) and ops.load(...)) first");
    // The curve's force is the base shear: the reaction at the free control node is only its
    // leftover unbalance.
    const py::object supports = recording ? py::object(supports_in(ops, control.dof)) : py::none();

    // The targets are absolute: the push starts where the control node stands.
    const py::object Kstart = ops.nodeDisp(control.node, control.dof);
    // The first target's increment is in force when the analysis is built (OpenSees warns of an
    // analysis built without an integrator, and makes one of its own); the target issues it again.
    const StaticChoices s = StaticChoices::make("EnergyIncr", "Newton");
    issue_static_setup(
        ops, s, IntegratorAt::AfterAlgorithm,
        py::make_tuple("DisplacementControl", control.node, control.dof,
                       ControlledRun::increment(targets[0], amp, Kstart, increments)));
    ControlledRun run(ops, s, control, supports);
    run.Kstart = Kstart;
    for (py::handle thisK : targets) run.target(thisK, amp, increments, count);
    run.print_closing_line();
    return py::make_tuple(run.xResp, run.yResp);
}

py::object RunCyclicStaticAnalysis(Arguments& c) {
    auto [IDctrlNode, IDctrlDOF, ampFactor, Kseries, numIncr, OpenSeesPyPath, recordDataRealTime,
          DrawShapeAtPeaksIn, TitleIn] = c.args<9>();
    // The drawing choices as plain values, so that no code of the caller's runs between the steps;
    // an amplitude that cannot scale a drawing, first used at the first peak, would end the run
    // there, its curve lost and the model left at the peak.
    const py::object reactionNode = recording_node(recordDataRealTime);
    const py::object peaksAmplitude =
        convert::to_finite_number(DrawShapeAtPeaksIn, "DrawShapeAtPeaks");
    const py::str Title(TitleIn);
    auto [targets, amp, count, increments, ops, control] =
        read_push(Kseries, ampFactor, numIncr, OpenSeesPyPath, IDctrlNode, IDctrlDOF);
    const py::object drawDeformedShape = sibling("DrawDeformedShape");
    const py::object drawRotations = sibling("DrawRotations");
    // True records the base shear, as the push run does; a node tag that node's reaction.
    const bool baseShear = reactionNode.is_none();
    const bool recording = baseShear || pyops::gt(reactionNode, py::int_(0));
    if (recording && !baseShear) require_reaction_node(ops, recordDataRealTime, reactionNode);

    const StaticChoices s = StaticChoices::make("EnergyIncr", "Newton");
    const py::dict params = s.record();
    issue_static_setup(ops, s, IntegratorAt::AfterTest,
                       py::make_tuple("DisplacementControl", control.node, control.dof, 0));

    py::object Dmax = builtins().max(targets);
    py::object Dmin = pyops::abs(builtins().min(targets));
    if (pyops::gt(Dmin, Dmax)) Dmax = Dmin;

    const py::int_ zero(0);
    py::object reactionNodes = py::none();
    if (baseShear) reactionNodes = supports_in(ops, control.dof);
    else if (recording) reactionNodes = pyops::list_of(reactionNode);
    ControlledRun run(ops, s, control, reactionNodes);
    // The targets are absolute: the history starts where the control node stands.
    run.Kstart = run.control_disp();
    run.ok = zero;
    for (py::handle thisK : targets) {
        if (pyops::lt(run.ok, zero)) continue;  // a negative code ends the work on the history
        run.target(thisK, amp, increments, count);
        const bool nearPeak =
            pyops::ne(peaksAmplitude, zero) && pyops::ne(thisK, zero) &&
            pyops::ge(pyops::abs(thisK * amp), pyops::abs(Dmax * amp * py::float_(0.95)));
        if (!nearPeak) continue;
        py::object disp = builtins().round(run.Kstart, 10);
        drawDeformedShape(pyops::abs(peaksAmplitude),
                          "TitleAppend"_a = joined({Title, py::str(" Disp="), disp}),
                          "OpenSeesPyPath"_a = OpenSeesPyPath, "ViewAngle"_a = 0);
        // A drawing is the caller's code (a replacement, or the options it reads by name): what it
        // removed of the model the run uses would end the process at the next step.
        require_run_after(ops, control, reactionNodes, "the peak drawing DrawDeformedShape");
        if (!pyops::gt(peaksAmplitude, zero)) continue;
        drawRotations("Title"_a = joined({Title, py::str(" Element Rotations Disp="), disp}),
                      "OpenSeesPyPath"_a = OpenSeesPyPath,
                      "ViewAngle"_a = pyops::list_of(zero, zero), "ShowEndsOnly"_a = true);
        require_run_after(ops, control, reactionNodes, "the peak drawing DrawRotations");
    }
    run.print_closing_line();
    py::object disp = builtins().round(run.control_disp(), 4);
    if (recording) return py::make_tuple(run.failCode, disp, run.xResp, run.yResp, params);
    return py::make_tuple(run.failCode, disp, params);
}

}  // namespace rv::analysis
