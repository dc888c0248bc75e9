"""Live force-based models for the element-response tests, beside the shared ones of live_models.py.

`force_cantilever(...)` builds live_models' 2-D force-based cantilever, whose section responses have
closed forms, with the test's own numbers; `frame_3d_force_based` is the 3-D frame of live_models.py
with force-based members. Registered from conftest.py.
"""

import pytest

from live_models import A, E, G, I, J, Model, _ops, build_force_cantilever
from shared_fixtures import linear_static_step


def build_frame_3d_force_based(points=3):
    """The 3-D frame of live_models.py (ndm 3, ndf 6, Y vertical; base nodes 1-4 fixed, top nodes
    5-8 at y = 3; columns 11-14, beams 21-24) with forceBeamColumn members of an Elastic 3-D section
    and Lobatto integration of `points` sections; X load H at node 5, one static step."""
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
    linear_static_step(ops)
    return m


@pytest.fixture
def force_cantilever(clean_drawing_env):
    """force_cantilever(**kw) builds build_force_cantilever(**kw) for this test; the domain is wiped
    afterwards."""
    return build_force_cantilever


@pytest.fixture
def frame_3d_force_based(clean_drawing_env):
    return build_frame_3d_force_based()
