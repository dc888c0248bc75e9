"""Live force-based models for the element-response tests, beside the shared ones of live_models.py.

`force_cantilever(...)` builds a 2-D force-based cantilever with closed-form section responses;
`p3f` is the 3-D frame P3 with force-based members. Registered from conftest.py.
"""
import pytest

from live_models import A, E, G, I, J, Model, _ops, _static


def build_force_cantilever(L=5.0, P=1.0, M=0.0, k=None, points=5, aggregator=False):
    """A 2-D cantilever along x: node 1 (0,0) fixed, node 2 (L,0); forceBeamColumn 1 (1-2) with
    Lobatto integration of `points` sections. Loads at 2: -P in y and the moment M. Section Elastic
    (E, A, I), or with aggregator=True an Aggregator of Elastic materials EA under "P" and EI under
    "Mz" (so the material response "stress" under "Mz" is the section moment). With k, node 3 at
    (0,0) is fixed instead and zeroLength 9 (3-1) ties it to node 1: rigid in x and y, rotational
    stiffness k (directions 1 3 2, so its deformation item 1 is the hinge rotation).
    Oracles: curvature (P (L - x) + M) / EI at x; hinge rotation (P L + M) / k."""
    ops = _ops()
    ops.wipe()
    m = Model(2, facts={"L": L, "P": P, "M": M, "E": E, "I": I, "k": k})
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, L, 0.0)
    m.nodes.update({1: (0.0, 0.0), 2: (L, 0.0)})
    if k is None:
        ops.fix(1, 1, 1, 1)
    else:
        ops.node(3, 0.0, 0.0)
        m.nodes[3] = (0.0, 0.0)
        ops.fix(3, 1, 1, 1)
    if aggregator:
        ops.uniaxialMaterial("Elastic", 11, E * A)
        ops.uniaxialMaterial("Elastic", 12, E * I)
        ops.section("Aggregator", 1, 11, "P", 12, "Mz")
    else:
        ops.section("Elastic", 1, E, A, I)
    ops.beamIntegration("Lobatto", 1, 1, points)
    ops.geomTransf("Linear", 1)
    ops.element("forceBeamColumn", 1, 1, 2, 1, 1)
    m.elements[1] = ("ForceBeamColumn2d", (1, 2))
    if k is not None:
        ops.uniaxialMaterial("Elastic", 1, 1.0e12)
        ops.uniaxialMaterial("Elastic", 2, k)
        ops.element("zeroLength", 9, 3, 1, "-mat", 1, 2, 1, "-dir", 1, 3, 2)
        m.elements[9] = ("ZeroLength", (3, 1))
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 0.0, -P, M)
    _static(ops)
    return m


def build_p3f(points=3):
    """P3f: the 3-D frame P3 (ndm 3, ndf 6, Y vertical; base nodes 1-4 fixed, top nodes 5-8 at
    y = 3; columns 11-14, beams 21-24) with forceBeamColumn members of an Elastic 3-D section and
    Lobatto integration of `points` sections; X load H at node 5, one static step."""
    ops = _ops()
    ops.wipe()
    m = Model(3)
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    base = {1: (0.0, 0.0, 0.0), 2: (4.0, 0.0, 0.0), 3: (4.0, 0.0, 5.0), 4: (0.0, 0.0, 5.0)}
    for tag, (x, y, z) in base.items():
        ops.node(tag, x, y, z)
        ops.fix(tag, 1, 1, 1, 1, 1, 1)
        ops.node(tag + 4, x, 3.0, z)
        m.nodes.update({tag: (x, y, z), tag + 4: (x, 3.0, z)})
    ops.geomTransf("Linear", 1, 1.0, 0.0, 0.0)
    ops.geomTransf("Linear", 2, 0.0, 1.0, 0.0)
    ops.section("Elastic", 1, E, A, I, I, G, J)
    ops.beamIntegration("Lobatto", 1, 1, points)
    ops.beamIntegration("Lobatto", 2, 1, points)
    for k in range(4):
        ops.element("forceBeamColumn", 11 + k, 1 + k, 5 + k, 1, 1)
        m.elements[11 + k] = ("ForceBeamColumn3d", (1 + k, 5 + k))
    for k, ij in enumerate([(5, 6), (6, 7), (7, 8), (8, 5)]):
        ops.element("forceBeamColumn", 21 + k, *ij, 2, 2)
        m.elements[21 + k] = ("ForceBeamColumn3d", ij)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(5, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0)
    _static(ops)
    return m


@pytest.fixture
def force_cantilever(view_env):
    """force_cantilever(**kw) builds build_force_cantilever(**kw) for this test; the domain is wiped afterwards."""
    return build_force_cantilever


@pytest.fixture
def p3f(view_env):
    return build_p3f()
