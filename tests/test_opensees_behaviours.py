"""What the installed OpenSees does where the module relies on it or guards against it.

Each case runs plain openseespy (no module) in a child process and states what OpenSees does today:
if a release changes one, its test fails here, next to the reason the module cares, instead of far
away in a runner or a view. Where a guard of the module exists because OpenSees ends the process,
the case says so; where OpenSees has since become safe, the guard stays (it is harmless) and the
case records the new behaviour.
"""

import textwrap
from importlib.metadata import version

import pytest

# The installed openseespy release, (major, minor): a case whose behaviour changed says which does
# what.
OPENSEES = tuple(int(part) for part in version("openseespy").split(".")[:2])

# A 2-D column fixed at its base (k = 3EI/L^3 = 0.3 at the top), with or without mass at the top.
COLUMN = """
import openseespy.opensees as ops
def column(mass=True):
    ops.wipe(); ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0); ops.node(2, 0.0, 100.0); ops.fix(1, 1, 1, 1)
    if mass:
        ops.mass(2, 1.0, 1.0, 0.0)
    ops.geomTransf("Linear", 1)
    ops.element("elasticBeamColumn", 1, 1, 2, 10.0, 1000.0, 100.0, 1)
def static_analysis(integrator=("LoadControl", 0.1)):
    ops.timeSeries("Linear", 1); ops.pattern("Plain", 1, 1); ops.load(2, 1.0, 0.0, 0.0)
    ops.constraints("Plain"); ops.numberer("Plain"); ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-8, 10, 0); ops.algorithm("Newton")
    ops.integrator(*integrator); ops.analysis("Static")
def empty():
    ops.wipe(); ops.model("basic", "-ndm", 2, "-ndf", 3)
"""

# Three nonlinear springs in series, pushed past yield by displacement control: a problem on which
# the quasi-Newton and line-search options change the iterations.
SPRINGS = """
def springs_history(*algorithm):
    ops.wipe(); ops.model("basic", "-ndm", 1, "-ndf", 1)
    for i in range(1, 5):
        ops.node(i, float(i))
    ops.fix(1, 1)
    ops.uniaxialMaterial("Steel02", 1, 1.0, 10.0, 0.01)
    ops.uniaxialMaterial("Steel02", 2, 1.5, 20.0, 0.05)
    for e, (i, m) in enumerate([(1, 1), (2, 2), (3, 1)], start=1):
        ops.element("zeroLength", e, i, i + 1, "-mat", m, "-dir", 1)
    ops.timeSeries("Linear", 1); ops.pattern("Plain", 1, 1); ops.load(4, 1.0)
    ops.constraints("Plain"); ops.numberer("Plain"); ops.system("FullGeneral")
    ops.test("NormDispIncr", 1e-12, 50, 0); ops.algorithm(*algorithm)
    ops.integrator("DisplacementControl", 4, 1, 0.5); ops.analysis("Static")
    out = []
    for _ in range(3):
        ok = ops.analyze(1)
        out.append((ok, ops.testIter(), [round(n, 9) for n in ops.testNorm()],
                    round(ops.nodeDisp(2, 1), 12)))
    return out
"""

# A fiber section on a zero-length section element, and its fibers as (y, z, area).
SECTION = """
def fibers(*commands, ndm=3):
    ops.wipe(); ops.model("basic", "-ndm", ndm, "-ndf", 3 if ndm == 2 else 6)
    ops.uniaxialMaterial("Elastic", 1, 100.0)
    ops.section("Fiber", 1, *([] if ndm == 2 else ["-GJ", 1.0]))
    for command in commands:
        getattr(ops, command[0])(*command[1:])
    ops.node(1, *[0.0] * ndm); ops.node(2, *[0.0] * ndm); ops.fix(1, *[1] * (3 if ndm == 2 else 6))
    ops.element("zeroLengthSection", 1, 1, 2, 1)
    flat = ops.eleResponse(1, "section", "fiberData")
    return [tuple(round(v, 9) + 0.0 for v in flat[k:k + 3]) for k in range(0, len(flat), 5)]
"""

# name: (code run after the prelude, what the child must print last, its exit code)
CASES = {
    # The ladders issue ("Broyden", 8) and ("NewtonLineSearch", 0.8): OpenSees drops the number,
    # so the rungs behave as the plain algorithms do (the "-count" form would change Broyden).
    "Broyden's positional count is dropped": (
        "h = springs_history('Broyden', 8)\n"
        "print(h == springs_history('Broyden'), h == springs_history('Broyden', '-count', 8))",
        "True False",
        0,
    ),
    "NewtonLineSearch's positional tolerance is dropped": (
        "h = springs_history('NewtonLineSearch', 0.8)\n"
        "print(h == springs_history('NewtonLineSearch'), h == "
        "springs_history('NewtonLineSearch', '-tol', 0.1))",
        "True False",
        0,
    ),
    # Ops::require_eigenvectors reads printModel before any nodeEigenvector for this reason.
    "nodeEigenvector before eigen ends the process": (
        "column()\nops.nodeEigenvector(2, 1)",
        None,
        0,
    ),
    # The eigen check refuses these before OpenSees sees them: the default solver now raises, the
    # full solver on an empty model ends the process (openseespy 3.7) or raises (3.8), and on a
    # massless one answers nonsense.
    "eigen on an empty model raises": (
        "empty()\ntry:\n    ops.eigen(1)\nexcept ops.OpenSeesError:\n    print('raised')",
        "raised",
        0,
    ),
    "eigen on a massless model raises": (
        "column(mass=False)\ntry:\n    ops.eigen(1)\nexcept ops.OpenSeesError:\n"
        "    print('raised')",
        "raised",
        0,
    ),
    "eigen on a model without free DOFs ends the process": (
        "column()\nops.fix(2, 1, 1, 1)\nops.eigen(1)",
        None,
        255,
    ),
    "fullGenLapack eigen on a model without free DOFs ends the process": (
        "column()\nops.fix(2, 1, 1, 1)\nops.eigen('-fullGenLapack', 1)",
        None,
        255,
    ),
    "fullGenLapack eigen on an empty model ends the process or raises": (
        "empty()\ntry:\n    ops.eigen('-fullGenLapack', 1)\nexcept ops.OpenSeesError:\n"
        "    print('raised')",
        "raised" if OPENSEES >= (3, 8) else None,
        0,
    ),
    "fullGenLapack eigen on a massless model answers an infinite eigenvalue": (
        "column(mass=False)\nprint(ops.eigen('-fullGenLapack', 1)[0] > 1e300)",
        "True",
        0,
    ),
    # GetPeriods and ApplyDamping run eigen again after one that made its own analysis objects.
    "a second eigen without analysis objects is refused": (
        "column()\nops.eigen(1)\ntry:\n    ops.eigen(1)\nexcept ops.OpenSeesError:\n"
        "    print('raised')",
        "raised",
        0,
    ),
    "a second eigen with analysis objects runs": (
        "column()\nstatic_analysis()\n"
        "print(round(ops.eigen(1)[0], 9) == round(ops.eigen(1)[0], 9) == 0.3)",
        "True",
        0,
    ),
    # A displacement-control integrator on a missing node or DOF is not set: the earlier integrator
    # stays and the analysis reports success, so the runners check node and DOF first.
    "displacement control on a missing node is silently not set": (
        "column(mass=False)\nstatic_analysis()\n"
        "ops.integrator('DisplacementControl', 99, 1, 0.01)\n"
        "print(ops.analyze(3), round(ops.nodeDisp(2, 1), 9))",
        "0 1.0",
        0,
    ),
    "displacement control on a missing DOF is silently not set": (
        "column(mass=False)\nstatic_analysis()\nops.integrator('DisplacementControl', 2, 7, 0.01)\n"
        "print(ops.analyze(3), round(ops.nodeDisp(2, 1), 9))",
        "0 1.0",
        0,
    ),
    # The section builders pass layers of no bars on to OpenSees, which refuses them.
    "a straight layer of 0 bars raises": (
        "try:\n    fibers(('layer', 'straight', 1, 0, 1.0, 0.0, 0.0, 1.0, 1.0))\n"
        "except ops.OpenSeesError:\n    print('raised')",
        "raised",
        0,
    ),
    "a circular layer of 0 bars raises": (
        "try:\n    fibers(('layer', 'circ', 1, 0, 1.0, 0.0, 0.0, 1.0))\n"
        "except ops.OpenSeesError:\n    print('raised')",
        "raised",
        0,
    ),
    # getMaterialStressStrain builds its "0" rig as a 1-D model with one DOF per node for this
    # reason.
    "a zeroLength between 1-D nodes of 3 DOFs ends the process": (
        "ops.wipe(); ops.model('basic', '-ndm', 1, '-ndf', 3); ops.node(1, 0.0); ops.node(2, "
        "0.0)\nops.uniaxialMaterial('Elastic', 1, 1.0)\n"
        "ops.element('zeroLength', 1, 1, 2, '-mat', 1, '-dir', 1)\n",
        None,
        -11,
    ),
    # The patch replay turns clockwise corners round: OpenSees keeps the signed area.
    "a clockwise quadrilateral patch gives fibers of negative area": (
        "f = fibers(('patch', 'quad', 1, 1, 1, 0.0, 0.0, 0.0, 2.0, 3.0, 2.0, 3.0, 0.0))\n"
        "print(f[0][2])",
        "-6.0",
        0,
    ),
    "a counter-clockwise quadrilateral patch gives fibers of positive area": (
        "f = fibers(('patch', 'quad', 1, 1, 1, 0.0, 0.0, 3.0, 0.0, 3.0, 2.0, 0.0, 2.0))\n"
        "print(f[0][2])",
        "6.0",
        0,
    ),
    # drawCircLayer draws a layer without an end angle as a full ring, bars a turn over their number
    # apart.
    "a circular layer without end angles is a full ring": (
        "f = fibers(('layer', 'circ', 1, 4, 1.0, 0.0, 0.0, 2.0))\n"
        "print(sorted((y, z) for y, z, a in f) == [(-2.0, 0.0), (0.0, -2.0), (0.0, 2.0), (2.0, "
        "0.0)])",
        "True",
        0,
    ),
    # getMaterialStressStrain's "0" rig wipes: the caller's materials are gone after it.
    "wipe deletes the materials": (
        "ops.wipe(); ops.model('basic', '-ndm', 1, '-ndf', 1); ops.uniaxialMaterial('Elastic', "
        "1, 1.0)\nops.wipe()\ntry:\n    ops.testUniaxialMaterial(1)\nexcept ops.OpenSeesError:\n"
        "    print('raised')",
        "raised",
        0,
    ),
    # A '%' in a text OpenSees complains about goes to its printer as a format: the module refuses
    # it.
    "a '%' in an unknown material's name ends the process": (
        "empty()\ntry:\n    ops.uniaxialMaterial('Elastic%s', 1, 10.0)\n"
        "except ops.OpenSeesError:\n    pass",
        None,
        -11,
    ),
}


@pytest.mark.parametrize("code, last_line, returncode", CASES.values(), ids=list(CASES))
def test_opensees_behaves_as_the_module_expects(run_python, code, last_line, returncode):
    r = run_python(
        COLUMN + SPRINGS + SECTION + textwrap.dedent(code) + "\nprint('the process goes on')",
        timeout=120,
    )
    # Under `make sanitize` the child runs with the sanitizers preloaded, which report a
    # segmentation fault and exit with 1 instead of dying of the signal.
    crashed = returncode == -11 and r.returncode == 1 and "SEGV" in r.stderr
    assert r.returncode == returncode or crashed, (r.returncode, r.stdout[-500:], r.stderr[-500:])
    lines = r.stdout.strip().splitlines()
    if last_line is None:  # the process ended inside OpenSees
        assert "the process goes on" not in lines, r.stdout[-500:]
    else:
        assert lines[-2:] == [last_line, "the process goes on"], (lines[-5:], r.stderr[-500:])
