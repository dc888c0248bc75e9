"""Fiber sections: command records, their replay into OpenSees, the component-map, rolled-shape
and reinforced-concrete builders, and the material and Aggregator input arrays. Numbers are
checked on the real OpenSees against closed forms; the logging stand-in checks command streams."""

import copy
import math
import random
import re
import warnings

import numpy as np
import pytest

import RirevaziroVa as rv
from section_fixtures import quad_corners, shoelace

SECTION = ["section", "Fiber", 1, "-GJ", 1e6]
BUILDERS = [rv.buildFiberSection, rv.getFiberSectionCommandData, rv.buildGeneralizedFiberSection]


def fiber_data(commands):
    return {"FiberSectionCommandData": commands}


# ---- replay -----------------------------------------------------------------------------------


def test_replay_issues_the_section_first_then_each_record_it_knows(ops_spy):
    commands = {
        "probe": ["fiber", 1.0, 2.0, 0, 4, {"Yield": [-0.002, 0.002]}],
        "noBars": ["layer", "straight", 1, 0, 1.0, 0.0, 0.0, 1.0, 1.0],
        "arc": ["layer", "circ", 1, 3, 1.0, 0.0, 0.0, 10.0, 0.0, 180.0],
        "bars": ["layer", "straight", 1, 2, 1.0, 0.0, 0.0, 1.0, 1.0],
        "capital": ["Patch", "quad", 1, 1, 1, 0, 0, 1, 0, 1, 1, 0, 1],
        "number": [5, "quad"],
        "again": ["section", "Fiber", 2, "-GJ", 1.0],
        "rect": ["patch", "rect", 1, 2, 2, 0.0, 0.0, 1.0, 1.0],
        "short": ["fiber", 1.0],
        "sectionCall": SECTION,
    }
    data = {"FiberSectionCommandData": commands, "PMaterialTag": 9}
    before = copy.deepcopy(data)
    assert rv.buildSection(5, data) is None
    assert ops_spy.calls == [
        ("section", ("Fiber", 1, "-GJ", 1e6)),
        ("fiber", (1.0, 2.0, 0, 4)),
        ("layer", ("circ", 1, 3, 1.0, 0.0, 0.0, 10.0, 0.0, 180.0)),
        ("layer", ("straight", 1, 2, 1.0, 0.0, 0.0, 1.0, 1.0)),
        ("patch", ("rect", 1, 2, 2, 0.0, 0.0, 1.0, 1.0)),
        ("fiber", (1.0,)),
    ]
    assert data == before


@pytest.mark.parametrize(
    "commands, error",
    [
        ({"core": ["patch", "rect", 1, 1, 1, 0.0, 0.0, 1.0, 1.0]}, KeyError),
        (
            {
                "sectionCall": SECTION,
                "core": ["patch", "rect", 1, 1, 1, 0.0, 0.0, 1.0, 1.0],
                "empty": [],
            },
            IndexError,
        ),
        (
            {
                "sectionCall": SECTION,
                "bars": ["layer", "straight", 1, "3", 1.0, 0.0, 0.0, 1.0, 1.0],
            },
            TypeError,
        ),
        (
            {"sectionCall": SECTION, "core": ["patch", "rect", 1, 2**31, 1, 0.0, 0.0, 1.0, 1.0]},
            OverflowError,
        ),
    ],
)
def test_replay_reads_every_record_before_its_first_command(ops_spy, commands, error):
    with pytest.raises(error):
        rv.buildSection(1, fiber_data(commands))
    assert ops_spy.calls == []


def test_aggregator_pairs_go_in_force_order_whatever_the_key_order(ops_spy):
    data = {
        "MzMaterialTag": 6,
        "TMaterialTag": 4,
        "PMaterialTag": 1,
        "other": 0,
        "VzMaterialTag": 3,
        "MyMaterialTag": 5,
        "VyMaterialTag": 2,
    }
    assert rv.buildSection(7, data) is None
    assert ops_spy.calls == [
        ("section", ("Aggregator", 7, 1, "P", 2, "Vy", 3, "Vz", 4, "T", 5, "My", 6, "Mz"))
    ]


@pytest.mark.parametrize("missing", ["PMaterialTag", "MzMaterialTag"])
def test_aggregator_reads_every_tag_before_its_command(ops_spy, missing):
    data = {k + "MaterialTag": 1 for k in ["P", "Vy", "Vz", "T", "My", "Mz"]}
    del data[missing]
    with pytest.raises(KeyError, match=missing):
        rv.buildSection(7, data)
    assert ops_spy.calls == []


def test_aggregator_on_the_real_opensees_pairs_each_material_with_its_force(
    section_model, section_rig
):
    section_model(3, [("Elastic", t, 10.0 * t) for t in range(1, 7)])
    rv.buildSection(
        7, {k + "MaterialTag": t for t, k in enumerate(["Mz", "My", "T", "Vz", "Vy", "P"][::-1], 1)}
    )
    tangent = section_rig(7, ndm=3).tangent()
    # P, Vy, Vz, T, My, Mz
    assert [tangent[i][i] for i in range(6)] == [10.0, 20.0, 30.0, 40.0, 50.0, 60.0]


def test_a_circular_layer_keeps_its_end_angle(section_model, section_rig):
    # Three bars of area 1 over a half circle of radius 10 lie at y = 10, 0, -10: I = 200.
    # Without the end angle OpenSees lays them round the full circle: 100 + 25 + 25 = 150.
    E = 1000.0
    section_model(2, [("Elastic", 1, E)])
    rv.buildSection(
        1,
        fiber_data(
            {
                "sectionCall": SECTION,
                "arc": ["layer", "circ", 1, 3, 1.0, 0.0, 0.0, 10.0, 0.0, 180.0],
            }
        ),
    )
    rig = section_rig(1)
    assert sorted(round(f[0], 9) for f in rig.fibers()) == [-10.0, 0.0, 10.0]
    assert rig.slope() == pytest.approx(200 * E, rel=1e-12)


def test_a_replayed_map_creates_the_section_under_its_own_tag(ops, section_model, section_rig):
    E = 29000.0
    section_model(2, [("Elastic", 3, E)])
    commands = rv.buildWsectionFiber(1, 3, 10, 5, 1, 0.5)
    section_model(2, [("Elastic", 3, E)])
    rv.buildSection(99, fiber_data(commands))
    # Flanges of 16 rows, web of 4: sum of A*y^2 over the fibers.
    assert section_rig(1).slope() == pytest.approx(E * 223.330078125, rel=1e-12)
    with pytest.raises(ops.OpenSeesError):
        ops.element("zeroLengthSection", 50, 1, 2, 99)


# ---- patch orientation ------------------------------------------------------------------------

CW = [0.0, 0.0, 0.0, 2.0, 3.0, 2.0, 3.0, 0.0]  # I, J, K, L clockwise (y first)
CW_TWIN = [0.0, 2.0, 0.0, 0.0, 3.0, 0.0, 3.0, 2.0]  # J, I, L, K: the same cells counter-clockwise


@pytest.mark.parametrize(
    "given, twin, area",
    [
        (["quad", 1, 2, 3, *CW], ["quad", 1, 2, 3, *CW_TWIN], 6.0),
        (["quadr", 1, 2, 3, *CW], ["quadr", 1, 2, 3, *CW_TWIN], 6.0),
        (["quadrilateral", 1, 2, 3, *CW], ["quadrilateral", 1, 2, 3, *CW_TWIN], 6.0),
        (
            ["circ", 1, 4, 2, 0.0, 0.0, 1.0, 3.0, 200.0, 20.0],
            ["circ", 1, 4, 2, 0.0, 0.0, 1.0, 3.0, 20.0, 200.0],
            4 * math.pi,
        ),
        (
            ["circular", 1, 4, 2, 0.0, 0.0, 3.0, 1.0, 20.0, 200.0],
            ["circular", 1, 4, 2, 0.0, 0.0, 3.0, 1.0, 200.0, 20.0],
            4 * math.pi,
        ),
        (["rect", 1, 2, 3, 3.0, 2.0, 0.0, 0.0], ["rect", 1, 2, 3, 0.0, 0.0, 3.0, 2.0], 6.0),
    ],
)
def test_patches_reach_opensees_with_positive_fibers(section_model, section_rig, given, twin, area):
    fibers, raw = [], None
    for args in (given, twin):
        section_model(3, [("Elastic", 1, 1000.0)])
        data = {"GJ": 1.0, "patchData": {"p": list(args)}}
        rv.buildFiberSection(1, data)
        # the caller's order kept
        assert data["FiberSectionCommandData"]["patch_p"] == ["patch", *args]
        these = section_rig(1, ndm=3).fibers()
        raw = raw or these
        fibers.append(sorted(tuple(round(v, 9) + 0.0 for v in f) for f in these))
    assert fibers[0] == fibers[1]  # the same cells
    assert all(f[2] > 0 for f in raw)
    assert sum(f[2] for f in raw) == pytest.approx(area, rel=1e-12)


def test_patch_arguments_that_are_not_numbers_go_out_unchanged(ops_spy):
    odd = {
        "text": ["quad", 1, 1, 1, "0", 0.0, 0.0, 2.0, 3.0, 2.0, 3.0, 0.0],
        "short": ["quad", 1, 1, 1, 0.0, 2.0, 3.0, 2.0, 3.0, 0.0],
        "flat": ["quad", 1, 1, 1, 0.0, 0.0, 0.0, 1.0, 0.0, 2.0, 0.0, 3.0],
        "ring": ["circ", 1, 1, 1, 0.0, 0.0, 3.0, 1.0, 20.0, None],
    }
    rv.buildFiberSection(1, {"GJ": 1.0, "patchData": odd})
    assert ops_spy.commands("patch") == [("patch", tuple(v)) for v in odd.values()]


# ---- component-map builders -------------------------------------------------------------------

COMPONENTS = {
    "GJ": 5.0,
    "patchData": {"web": ["quad", 2, 2, 4, -1.0, 0.5, -1.0, -0.5, 1.0, -0.5, 1.0, 0.5]},
    "layerData": {
        "top": ["straight", 3, 2, 0.5, 1.0, 1.0, 1.0, -1.0],
        "ring": ["circ", 3, 4, 0.2, 0.0, 0.0, 0.8, 0.0, 270.0],
    },
    "fiberData": {"probe": [0.0, 0.0, 0, 2], "top": [1.0, 0.0, 0.25, 3]},
}


def test_component_twins_issue_the_same_commands_and_records(ops_spy):
    data = copy.deepcopy(COMPONENTS)
    commands = rv.getFiberSectionCommandData(4, data)
    assert data == COMPONENTS
    stream = list(ops_spy.calls)
    assert stream == [
        ("section", ("Fiber", 4, "-GJ", 5.0)),
        ("fiber", (0.0, 0.0, 0, 2)),
        ("fiber", (1.0, 0.0, 0.25, 3)),
        ("layer", tuple(COMPONENTS["layerData"]["top"])),
        ("layer", tuple(COMPONENTS["layerData"]["ring"])),
        ("patch", tuple(COMPONENTS["patchData"]["web"])),
    ]
    assert list(commands) == [
        "sectionCall",
        "fiber_probe",
        "fiber_top",
        "layer_top",
        "layer_ring",
        "patch_web",
    ]
    assert commands["sectionCall"] == ["section", "Fiber", 4, "-GJ", 5.0]
    assert commands["layer_ring"] == ["layer", *COMPONENTS["layerData"]["ring"]]
    assert commands["patch_web"] == ["patch", *COMPONENTS["patchData"]["web"]]

    ops_spy.calls.clear()
    data = {"FiberSectionCommandData": "earlier", **copy.deepcopy(COMPONENTS)}
    assert rv.buildFiberSection(4, data) is data
    assert ops_spy.calls == stream
    assert (
        list(data)[0] == "FiberSectionCommandData" and data["FiberSectionCommandData"] == commands
    )


@pytest.mark.parametrize("builder", BUILDERS)
@pytest.mark.parametrize(
    "torsion, section",
    [
        ({"-torsion": None, "torsion": 5, "GJ": 3.0}, ("Fiber", 4, "-torsion", 5)),
        ({"GJ": 3.0, "G": 2.0, "J": 7.0}, ("Fiber", 4, "-GJ", 3.0)),
        ({"G": 2, "J": 7.5}, ("Fiber", 4, "-GJ", 15.0)),
    ],
)
def test_torsion_first_match_wins(ops_spy, builder, torsion, section):
    data = {**torsion, "FiberInputData": {}}
    result = builder(4, data)
    commands = (
        result if builder is rv.getFiberSectionCommandData else data["FiberSectionCommandData"]
    )
    assert ops_spy.calls == [("section", section)]
    assert commands == {"sectionCall": ["section", *section]}


@pytest.mark.parametrize("builder", BUILDERS)
@pytest.mark.parametrize("torsion", [{"G": 1}, {"J": 1}, {}])
def test_no_torsion_is_reported_and_nothing_is_built(ops_spy, capsys, builder, torsion):
    data = {**torsion, "fiberData": {"a": [0.0, 0.0, 1.0, 1]}, "FiberInputData": {}}
    before = copy.deepcopy(data)
    assert builder(7, data) == -1
    assert capsys.readouterr().out == "G and J need to be defined in sectionTag 7\n"
    assert ops_spy.calls == [] and data == before


def test_torsion_material_without_its_tag_raises_before_any_command(ops_spy):
    with pytest.raises(KeyError, match="torsion"):
        rv.buildFiberSection(1, {"-torsion": 1, "GJ": 1.0})
    assert ops_spy.calls == []


def test_empty_components_are_skipped_and_a_label_must_be_text(ops_spy):
    data = {
        "GJ": 1.0,
        "fiberData": {},
        "layerData": {
            "a": ["straight", 1, 2, 1.0, 0.0, 0.0, 1.0, 1.0],
            5: ["straight", 1, 2, 1.0, 0.0, 0.0, 2.0, 1.0],
        },
    }
    with pytest.raises(TypeError):
        rv.buildFiberSection(1, data)
    assert ops_spy.calls == []  # the whole map is read before the section command
    assert "FiberSectionCommandData" not in data
    del data["layerData"][5]
    assert rv.buildFiberSection(1, data) is data
    assert [name for name, _ in ops_spy.calls] == ["section", "layer"]


GENERALIZED = {
    "probe": {"FiberType": "fiber", "CoordData": [0.5, -0.5], "Area": 0, "MaterialTag": 2},
    "bars": {
        "FiberType": "layer",
        "LayerType": "straight",
        "MaterialTag": 3,
        "LayerData": [2, 0.5],
        "CoordData": [1.0, 1.0, 1.0, -1.0],
    },
    "web": {
        "FiberType": "patch",
        "PatchType": "quad",
        "MaterialTag": 1,
        "SubDivData": [2, 4],
        "CoordData": [-1.0, 0.5, -1.0, -0.5, 1.0, -0.5, 1.0, 0.5],
    },
    "odd": {
        "FiberType": "Patch",
        "PatchType": "rect",
        "MaterialTag": 1,
        "SubDivData": [1, 1],
        "CoordData": [2.0, -1.0, 3.0, 1.0],
    },
    "sectionCall": {"FiberType": "fiber", "CoordData": [0.0, 0.0], "Area": 1.0, "MaterialTag": 2},
}


def test_generalized_inputs_become_commands_and_records(ops_spy):
    data = {"GJ": 2.0, "FiberInputData": copy.deepcopy(GENERALIZED)}
    assert rv.buildGeneralizedFiberSection(4, data) is data
    assert ops_spy.calls == [
        ("section", ("Fiber", 4, "-GJ", 2.0)),
        ("fiber", (0.5, -0.5, 0, 2)),
        ("layer", ("straight", 3, 2, 0.5, 1.0, 1.0, 1.0, -1.0)),
        ("patch", ("quad", 1, 2, 4, -1.0, 0.5, -1.0, -0.5, 1.0, -0.5, 1.0, 0.5)),
        ("patch", ("rect", 1, 1, 1, 2.0, -1.0, 3.0, 1.0)),
        ("fiber", (0.0, 0.0, 1.0, 2)),
    ]
    assert data["FiberSectionCommandData"] == {
        # a component of that label replaces the section record
        "sectionCall": ["fiber", 0.0, 0.0, 1.0, 2],
        "probe": ["fiber", 0.5, -0.5, 0, 2],
        "bars": ["layer", "straight", 3, 2, 0.5, 1.0, 1.0, 1.0, -1.0],
        "web": ["patch", "quad", 1, 2, 4, -1.0, 0.5, -1.0, -0.5, 1.0, -0.5, 1.0, 0.5],
        "odd": ["Patch", "rect", 1, 1, 1, 2.0, -1.0, 3.0, 1.0],
    }
    ops_spy.calls.clear()
    rv.buildSection(
        0, {"FiberSectionCommandData": {**data["FiberSectionCommandData"], "sectionCall": SECTION}}
    )
    # "Patch" is passed over
    assert [name for name, _ in ops_spy.calls] == ["section", "fiber", "layer", "patch"]


def test_generalized_input_missing_a_key_issues_nothing_and_writes_no_map(ops_spy):
    inputs = {
        "bars": GENERALIZED["bars"],
        "probe": {"FiberType": "fiber", "CoordData": [0.0, 0.0], "MaterialTag": 2},
    }
    data = {"GJ": 2.0, "FiberInputData": inputs}
    with pytest.raises(KeyError, match="Area"):
        rv.buildGeneralizedFiberSection(4, data)
    assert ops_spy.calls == []
    assert "FiberSectionCommandData" not in data


# ---- rolled shapes ----------------------------------------------------------------------------

W44X335 = {
    "BottomFlange": ["patch", "quad", 2, 16, 2, -22.0, 8.0, -22.0, -8.0, -20.23, -8.0, -20.23, 8.0],
    "Web": ["patch", "quad", 2, 2, 8, -20.23, 0.51, -20.23, -0.51, 20.23, -0.51, 20.23, 0.51],
    "TopFlange": ["patch", "quad", 2, 16, 2, 20.23, 8.0, 20.23, -8.0, 22.0, -8.0, 22.0, 8.0],
}


def test_rolled_shape_records(units, monkeypatch):
    for run in range(2):
        if run:
            # the torsional constant needs no module unit name
            monkeypatch.delitem(vars(rv), "inch4")
        commands = rv.getFiberCommands_Wsection(1, 2, "w44x335")
        assert list(commands) == ["sectionCall", *W44X335]
        assert commands["sectionCall"][:4] == ["section", "Fiber", 1, "-GJ"]
        assert commands["sectionCall"][4] == pytest.approx(7.471e10, rel=1e-12)
        for key, record in W44X335.items():
            assert commands[key] == record
            assert all(type(v) is float for v in commands[key][5:])


def test_rolled_shape_in_other_units_scales_plates_and_torsion_alike(units):
    f = 25.4
    commands = rv.getFiberCommands_Wsection(1, 2, "W44X335", inchFactor=f)
    assert commands["TopFlange"][11:13] == [44 * f / 2, 16 * f / 2]
    assert commands["sectionCall"][4] == pytest.approx(1e9 * 74.71 * f**4, rel=1e-12)


@pytest.mark.parametrize("Gmodulus, tag", [(-7, 7), (0, 0), (-7.5, 7.5)])
def test_rolled_shape_torsion_material(units, Gmodulus, tag):
    commands = rv.getFiberCommands_Wsection(3, 2, "W44X335", Gmodulus)
    assert commands["sectionCall"] == ["section", "Fiber", 3, "-torsion", tag]


def test_rolled_shape_without_units_or_opensees(run_python):
    done = run_python("""
        import sys
        sys.modules["openseespy"] = None  # no OpenSees interface in this process
        import RirevaziroVa as rv
        commands = rv.getFiberCommands_Wsection(1, 2, "W44X335", inchFactor=2)
        assert "inch4" not in vars(rv)
        assert commands["sectionCall"][4] == 1e9 * (74.71 * 16), commands
        try:
            rv.buildWsectionFiber(1, 2, 10, 5, 1, 0.5)
        except ImportError:
            print("no interface")
    """)
    assert (done.returncode, done.stdout) == (0, "no interface\n"), done.stderr


def test_rolled_shape_texts_are_evaluated_with_the_functions_own_names(units, monkeypatch):
    record = {"D": "10*inch", "Bf": "d/2", "Tf": "bf/5", "Tw": "tf/2", "Ixx": "3*inch4 + nftf"}
    monkeypatch.setattr(rv, "getWsectionData", lambda label: dict(record))
    commands = rv.getFiberCommands_Wsection(1, 2, "mine", Gmodulus=2.0, inchFactor=2, nftf=4)
    assert commands["BottomFlange"][5:] == [-10.0, 5.0, -10.0, -5.0, -8.0, -5.0, -8.0, 5.0]
    assert commands["Web"][5:7] == [-8.0, 0.5]
    assert commands["sectionCall"][4] == 2.0 * (3 * 16 + 4)
    record["Ixx"] = "unknown * inch4"  # evaluated also when Gmodulus names a torsion material
    with pytest.raises(NameError, match="unknown"):
        rv.getFiberCommands_Wsection(1, 2, "mine", Gmodulus=-7)


@pytest.mark.parametrize(
    "label, error, words",
    [
        # The lookup's designations were subscripted: "TypeError: 'dict_keys' object is not
        # subscriptable".
        (
            "W44X33",
            KeyError,
            "no rolled shape 'W44X33' in the table of "
            "getWsectionData; the closest designation is 'W44X230'",
        ),
        (
            "w14x9",
            KeyError,
            "no rolled shape 'w14x9' in the table of "
            "getWsectionData; the closest designation is 'W14X22'",
        ),
        (
            "W14X91",
            KeyError,
            "no rolled shape 'W14X91' in the table of "
            "getWsectionData; the closest designation is 'W14X90'",
        ),
        (
            "W6X8.5",
            KeyError,
            "no rolled shape 'W6X8.5' in the table of "
            "getWsectionData; the closest designation is 'W6X8P5'",
        ),
        (
            "W360X134",
            KeyError,
            "no rolled shape 'W360X134' in the table of getWsectionData; the table is in US "
            "units (inch, lb/ft), not metric (mm, kg/m); the closest designation is 'W14X90'",
        ),
        ("Q", KeyError, "no rolled shape 'Q' in the table of getWsectionData"),
        (
            44,
            AttributeError,
            "getWsectionData: inSectionLabel must be text, a designation such as 'W14X90', not int",
        ),
    ],
)
def test_rolled_shape_lookup_misses_raise_before_any_command(ops_spy, units, label, error, words):
    # The miss is said once, in the exception: the lookup's own warning, which named the closest
    # designation a second time, is left out.
    for call in (
        lambda: rv.getFiberCommands_Wsection(1, 2, label),
        lambda: rv.buildStandardWsectionFiber(1, 2, label),
    ):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            with pytest.raises(error) as info:
                call()
        assert info.value.args == (words,)
    assert ops_spy.calls == []
    # The lookup called by itself still warns, and the builders' silence is theirs alone.
    if error is KeyError:
        with pytest.warns(
            UserWarning, match=f"^getWsectionData: inSectionLabel {re.escape(repr(label))}"
        ):
            rv.getWsectionData(label)


def test_standard_rolled_section_returns_the_shape_record_with_its_map(ops_spy):
    record = rv.buildStandardWsectionFiber(1, 2, "W44X335")
    assert list(record) == [
        "SectionLabel",
        "A",
        "D",
        "Bf",
        "Tf",
        "Tw",
        "Zpy",
        "Zpz",
        "Ixx",
        "Iyy",
        "Izz",
        "FiberSectionCommandData",
    ]
    assert all(isinstance(record[k], str) for k in list(record)[1:11])
    commands = record["FiberSectionCommandData"]
    assert commands == {"sectionCall": ["section", "Fiber", 1, "-GJ", 1e9], **W44X335}
    assert ops_spy.calls == [(rec[0], tuple(rec[1:])) for rec in commands.values()]
    assert "FiberSectionCommandData" not in rv.getWsectionData("W44X335")


def test_section_from_dimensions(ops_spy):
    commands = rv.buildWsectionFiber(5, 3, 10, 5, 1, 0.5)
    assert ops_spy.calls == [
        ("section", ("Fiber", 5, "-GJ", 1e9)),
        ("patch", ("quad", 3, 8, 16, -5.0, 2.5, -5.0, -2.5, -4.0, -2.5, -4.0, 2.5)),
        ("patch", ("quad", 3, 16, 4, -4.0, 0.25, -4.0, -0.25, 4.0, -0.25, 4.0, 0.25)),
        ("patch", ("quad", 3, 8, 16, 4.0, 2.5, 4.0, -2.5, 5.0, -2.5, 5.0, 2.5)),
    ]
    assert list(commands) == ["sectionCall", "BottomFlange", "Web", "TopFlange"]
    assert [(rec[0], tuple(rec[1:])) for rec in commands.values()] == ops_spy.calls


def test_rolled_section_fibers_give_area_and_second_moment(units, section_model, section_rig):
    E = 29000.0
    section_model(2, [("Elastic", 2, E)])
    rv.buildStandardWsectionFiber(1, 2, "W44X335")
    rig = section_rig(1)
    d, bf, tf, tw = 44, 16, 1.77, 1.02
    dw = d - 2 * tf

    def strips(area, yc, h, n):  # sum of A*y^2 over n equal strips of a rectangle
        return area * (yc**2 + h**2 / 12 * (1 - 1 / n**2))

    area = 2 * bf * tf + dw * tw
    inertia = 2 * strips(bf * tf, (d - tf) / 2, tf, 2) + strips(dw * tw, 0.0, dw, 8)
    assert sum(f[2] for f in rig.fibers()) == pytest.approx(area, rel=1e-12)
    assert rig.slope() == pytest.approx(E * inertia, rel=1e-12)
    table = rv.getWsectionData("W44X335")  # the table's values hold the fillets too
    assert area == pytest.approx(eval(table["A"], {"inch2": 1}), rel=0.01)
    assert inertia == pytest.approx(eval(table["Izz"], {"inch4": 1}), rel=0.02)


@pytest.mark.parametrize("b, moment", [(0.01, 5861.7861328125), (1e-4, 2682.117861328125)])
def test_rolled_section_yields_to_its_plastic_moment(section_model, section_rig, b, moment):
    # Fy*Z + b*E*(kappa*I - Z*Fy/E) with the fibers' Z = 53 and I = 223.330078125: every fiber has
    # yielded at kappa 0.05 (no fiber straddles y = 0).
    Fy, E = 50.0, 29000.0
    section_model(2, [("Steel01", 3, Fy, E, b)])
    rv.buildWsectionFiber(5, 3, 10, 5, 1, 0.5)
    states, ok = section_rig(5).bend(0.05, 20)
    assert (ok, len(states)) == (0, 20)
    assert states[-1][1] == pytest.approx(moment, rel=1e-12)
    assert moment == pytest.approx(
        Fy * 53 + b * E * (0.05 * 223.330078125 - 53 * Fy / E), rel=1e-12
    )


def test_rolled_section_torsion_in_three_dimensions(units, section_model, section_rig):
    commands = rv.getFiberCommands_Wsection(1, 2, "W44X335", Gmodulus=1000.0, inchFactor=2.0)
    section_model(3, [("Elastic", 2, 29000.0)])
    rv.buildSection(1, fiber_data(commands))
    rig = section_rig(1, ndm=3, axis="x")
    states, ok = rig.bend(0.01, 4)
    assert ok == 0
    assert states[-1][1] / states[-1][0] == pytest.approx(1000 * 74.71 * 16, rel=1e-12)


# ---- rectangular reinforced-concrete sections -------------------------------------------------


def test_core_and_cover_records():
    commands = rv.getCommandDataRectPatchCoreWithCover(1, 2, 10, 20, 2, 3, 1, 4, 5, 6, 7)
    assert list(commands) == [
        "CorePatch",
        "BottomCoverPatch",
        "RightCoverPatch",
        "TopCoverPatch",
        "LeftCoverPatch",
    ]
    assert commands["CorePatch"] == [
        "patch",
        "quadr",
        1,
        5,
        6,
        -7.0,
        -4.0,
        -7.0,
        1.0,
        8.0,
        1.0,
        8.0,
        -4.0,
    ]
    assert commands["RightCoverPatch"] == [
        "patch",
        "quadr",
        2,
        2,
        7,
        -7.0,
        1.0,
        -10.0,
        5.0,
        10.0,
        5.0,
        8.0,
        1.0,
    ]
    assert [commands[k][3:5] for k in list(commands)[1:]] == [[7, 2], [2, 7], [7, 2], [2, 7]]
    assert (
        rv.getCommandDataRectPatchCoreWithCover(1, 2, 10, 20, 2, 3, 1, 4, 5, 6, 7, nfCoverShort=3)[
            "TopCoverPatch"
        ][4]
        == 3
    )


@pytest.mark.parametrize("seed", range(4))
def test_core_and_cover_tile_the_gross_rectangle(ops_spy, seed):
    rng = random.Random(seed)
    B, H = rng.uniform(5, 30), rng.uniform(5, 30)
    covers = [rng.uniform(0.5, 2) for _ in range(4)]
    commands = rv.getCommandDataRectPatchCoreWithCover(1, 2, B, H, *covers, 2, 4, 4)
    areas = [shoelace(quad_corners(rec[1:])) for rec in commands.values()]
    # clockwise as recorded
    assert all(a < 0 for a in areas) and sum(areas) == pytest.approx(-B * H, rel=1e-12)

    rv.buildSection(0, fiber_data({"sectionCall": SECTION, **commands}))
    rv.BuildRCrectSection(
        2, H, B, covers[0], covers[1], 1, 2, 3, 2, 1.0, 2, 1.0, 2, 1.0, 4, 2, 4, 4
    )
    issued = [shoelace(quad_corners(args)) for name, args in ops_spy.calls if name == "patch"]
    assert len(issued) == 10 and all(a > 0 for a in issued)
    assert sum(issued[:5]) == pytest.approx(B * H, rel=1e-12) and sum(issued[5:]) == pytest.approx(
        B * H, rel=1e-12
    )


def rc_commands(numBarsIntTot, barsInt):
    layers = (
        [
            ("layer", ("straight", 3, barsInt, 0.5, -8.0, 3.5, 8.0, 3.5)),
            ("layer", ("straight", 3, barsInt, 0.5, -8.0, -3.5, 8.0, -3.5)),
        ]
        if barsInt
        else []
    )
    return [
        ("section", ("Fiber", 9, "-GJ", 1e9)),
        ("patch", ("quadr", 1, 2, 4, -8.0, 3.5, -8.0, -3.5, 8.0, -3.5, 8.0, 3.5)),
        ("patch", ("quadr", 2, 2, 4, -10.0, 5.0, -8.0, 3.5, 8.0, 3.5, 10.0, 5.0)),
        ("patch", ("quadr", 2, 2, 4, -8.0, -3.5, -10.0, -5.0, 10.0, -5.0, 8.0, -3.5)),
        ("patch", ("quadr", 2, 2, 2, -10.0, 5.0, -10.0, -5.0, -8.0, -3.5, -8.0, 3.5)),
        ("patch", ("quadr", 2, 2, 2, 8.0, 3.5, 8.0, -3.5, 10.0, -5.0, 10.0, 5.0)),
        *layers,
        ("layer", ("straight", 3, 3, 1.0, 8.0, 3.5, 8.0, -3.5)),
        ("layer", ("straight", 3, 3, 1.0, -8.0, 3.5, -8.0, -3.5)),
    ]


@pytest.mark.parametrize(
    "builder, counts, words",
    [
        # OpenSees read 2**31 as another count, and 2**31 - 1 took all the memory.
        (
            "rc",
            {"numBarsTop": 2**31},
            "numBarsTop of 2147483648 is beyond what OpenSees can build: a count of bars or "
            "subdivisions is at most 1000000",
        ),
        ("rc", {"numBarsIntTot": 2**31 - 1}, "numBarsIntTot of 2147483647 is beyond"),
        ("rc", {"nfCoverY": -(2**31) - 1}, "nfCoverY of -2147483649 is beyond"),
        (
            "rc",
            {"nfCoreY": 2000, "nfCoreZ": 1000},
            "nfCoreZ of 1000 by nfCoreY of 2000 makes a patch of more than 1000000 fibers",
        ),
        ("rc", {"barAreaTop": math.nan}, "barAreaTop must be a finite number (got nan)"),
        ("rc", {"HSec": math.inf}, "HSec must be a finite number (got inf)"),
        ("w", {"nfbf": 2**31}, "nfbf of 2147483648 is beyond"),
        (
            "w",
            {"nftw": 10**4, "nfdw": 10**3},
            "nftw of 10000 by nfdw of 1000 makes a patch of more than 1000000 fibers",
        ),
        ("w", {"d": math.nan}, "d must be a finite number (got nan)"),
        ("standard", {"nftf": -(2**31) - 1}, "nftf of -2147483649 is beyond"),
        ("standard", {"GJ": math.inf}, "GJ must be a finite number (got inf)"),
    ],
)
def test_counts_beyond_what_opensees_builds_are_refused_before_any_command(
    ops_spy, builder, counts, words
):
    call = {
        "rc": lambda **k: rv.BuildRCrectSection(
            **{
                **dict(
                    id=9,
                    HSec=20,
                    BSec=10,
                    coverH=2,
                    coverB=1.5,
                    coreID=1,
                    coverID=2,
                    steelID=3,
                    numBarsTop=3,
                    barAreaTop=1.0,
                    numBarsBot=3,
                    barAreaBot=1.0,
                    numBarsIntTot=4,
                    barAreaInt=0.5,
                    nfCoreY=4,
                    nfCoreZ=2,
                    nfCoverY=4,
                    nfCoverZ=2,
                ),
                **k,
            }
        ),
        "w": lambda **k: rv.buildWsectionFiber(
            **{**dict(secID=5, matID=3, d=10, bf=5, tf=1, tw=0.5), **k}
        ),
        "standard": lambda **k: rv.buildStandardWsectionFiber(5, 3, "W14X90", **k),
    }[builder]
    with pytest.raises(ValueError) as info:
        call(**counts)
    assert str(info.value).startswith(words)
    assert ops_spy.calls == []


@pytest.mark.parametrize("numBarsIntTot, barsInt", [(5, 2), (4, 2), (1, 0), (0, 0)])
def test_rc_section_commands(ops_spy, numBarsIntTot, barsInt):
    assert (
        rv.BuildRCrectSection(
            9, 20, 10, 2, 1.5, 1, 2, 3, 3, 1.0, 3, 1.0, numBarsIntTot, 0.5, 4, 2, 4, 2
        )
        is None
    )
    assert ops_spy.calls == rc_commands(numBarsIntTot, barsInt)


@pytest.mark.parametrize("numBarsIntTot, steel", [(5, 512), (1, 384), (0, 384)])
def test_rc_section_stiffness(section_model, section_rig, numBarsIntTot, steel):
    # Core 7 wide in 4 rows of 4 at y = +-2, +-6: 28 * (4 + 36) * 2 = 2240; bars at y = +-8 of 64
    # each.
    section_model(2, [("Elastic", 1, 1000.0), ("Elastic", 2, 0.0), ("Elastic", 3, 29000.0)])
    rv.BuildRCrectSection(
        1, 20, 10, 2, 1.5, 1, 2, 3, 3, 1.0, 3, 1.0, numBarsIntTot, 0.5, 4, 2, 4, 2
    )
    assert section_rig(1).slope() == pytest.approx(1000 * 2240 + 29000 * steel, rel=1e-12)


def test_replayed_core_and_cover_map_is_stiff_not_negative(section_model, section_rig):
    commands = rv.getCommandDataRectPatchCoreWithCover(1, 2, 10, 20, 2, 2, 1, 1, 2, 4, 4)
    section_model(2, [("Elastic", 1, 1000.0), ("Elastic", 2, 0.0)])
    rv.buildSection(0, fiber_data({"sectionCall": SECTION, **commands}))
    # core 8 wide, rows at +-2, +-6 of 32
    assert section_rig(1).slope() == pytest.approx(2.56e6, rel=1e-12)

    P = 150.0
    section_model(2, [("Elastic", 1, 1000.0), ("Elastic", 2, 1000.0)])
    rv.buildSection(
        0, fiber_data({"sectionCall": SECTION, **commands, "probe": ["fiber", 0.0, 0.0, 0, 1]})
    )
    rig = section_rig(1)
    assert rig.axial(P) == 0
    assert rig.fiber_strain(0.0, 0.0, 1) == pytest.approx(P / (1000 * 200), rel=1e-12)


def test_unequal_left_and_right_covers_put_the_core_off_centre(section_model, section_rig):
    # Covers 1 on the left (z < 0) and 3 on the right: the core spans z from -4 to 2, centred on -1.
    # Bent about y, its fibers strain about that centre and its stiffness is that of a 6-wide core
    # in 3 columns of cells: 1000 * 16 * 6**3 / 12 * (1 - 1/3**2).
    commands = rv.getCommandDataRectPatchCoreWithCover(1, 2, 10, 20, 2, 2, 1, 3, 3, 4, 4)
    probes = {f"probe{z}": ["fiber", 0.0, z, 0, 1] for z in (-4.0, -1.0, 2.0)}
    section_model(3, [("Elastic", 1, 1000.0), ("Elastic", 2, 0.0)])
    rv.buildSection(0, fiber_data({"sectionCall": SECTION, **commands, **probes}))
    rig = section_rig(1, 3, "y")
    assert rig.tangent()[0][0] == pytest.approx(1000 * 6 * 16, rel=1e-12)
    assert rig.slope() == pytest.approx(256000.0, rel=1e-12)
    states, ok = rig.bend(0.001, 2)
    assert ok == 0 and states[-1] == pytest.approx((0.001, 256.0), rel=1e-12)
    strains = [rig.fiber_strain(0.0, z, 1) for z in (-4.0, -1.0, 2.0)]
    assert strains[1] == pytest.approx(0.0, abs=1e-15)
    assert abs(strains[0]) == pytest.approx(0.003, rel=1e-12) and strains[2] == pytest.approx(
        -strains[0], rel=1e-12
    )


# ---- material and Aggregator input arrays -----------------------------------------------------

TRILINEAR_DEFAULTS = {
    "rDu": 8,
    "rDx": 10,
    "rCx": 0.33,
    "pinchX": 1.0,
    "pinchY": 1.0,
    "damage1": 0.0,
    "damage2": 0.0,
    "betaUnload": 0.0,
}


def test_material_input_arrays(capsys):
    assert rv.getMaterialInputArray({"MaterialModelLabel": "Elastic", "E": 29000}) == [29000]
    record = {"MaterialModelLabel": "TrilinearHysteretic", "E": 3000, "pinchX": 0.5}
    assert rv.getMaterialInputArray(record) == [3000]
    assert record == {
        "MaterialModelLabel": "TrilinearHysteretic",
        "E": 3000,
        **TRILINEAR_DEFAULTS,
        "pinchX": 0.5,
    }
    assert [type(record[k]) for k in TRILINEAR_DEFAULTS] == [int, int] + [float] * 6
    again = copy.deepcopy(record)
    assert rv.getMaterialInputArray(record) == [3000] and record == again
    assert capsys.readouterr().out == ""

    foo = {"MaterialModelLabel": "Foo", "E": 1}
    assert rv.getMaterialInputArray(foo) == -1 and foo == {"MaterialModelLabel": "Foo", "E": 1}
    assert (
        capsys.readouterr().out
        == "this Material cannot be defined! MaterialModelLabel Foo does not exist!\n"
    )


@pytest.mark.parametrize(
    "record, error",
    [
        ({"MaterialModelLabel": 5}, TypeError),
        ({"E": 1}, KeyError),
        ({"MaterialModelLabel": "Elastic"}, KeyError),
    ],
)
def test_material_input_array_errors(capsys, record, error):
    with pytest.raises(error):
        rv.getMaterialInputArray(record)
    assert capsys.readouterr().out == ""


def test_trilinear_without_modulus_keeps_its_defaults():
    record = {"MaterialModelLabel": "TrilinearHysteretic"}
    with pytest.raises(KeyError, match="E"):
        rv.getMaterialInputArray(record)
    assert record == {"MaterialModelLabel": "TrilinearHysteretic", **TRILINEAR_DEFAULTS}


@pytest.mark.parametrize(
    "tags, expected",
    [
        ({"Mz": 3, "P": 1, "-section": 10, "X": 5}, [1, "P", 3, "Mz", "-section", 10]),
        (
            {"Mz": 6, "My": 5, "T": 4, "Vz": 3, "Vy": 2, "P": 1},
            [1, "P", 2, "Vy", 3, "Vz", 4, "T", 5, "My", 6, "Mz"],
        ),
        ({}, []),
    ],
)
def test_aggregator_input_array(tags, expected):
    before = dict(tags)
    assert rv.getInputArray_AggregatorSection(tags) == expected
    assert tags == before


# ---- counts and tags ---------------------------------------------------------------------------

# Each builder and material test with its good values, and the names its messages give the section
# tag, a material tag, a count of subdivisions and a count of bars (the slots it has).
RECTANGLE = [-1.0, -1.0, 1.0, 1.0]
BAR_LINE = [-1.0, 0.0, 1.0, 0.0]
TAKERS = {
    "BuildRCrectSection": (
        lambda tag=57, mat=1, fibers=12, bars=3: rv.BuildRCrectSection(
            tag, 0.6, 0.4, 0.05, 0.05, mat, 1, 2, bars, 1e-4, 3, 1e-4, 2, 1e-4, fibers, 8, 8, 8
        ),
        {"tag": "id", "mat": "coreID", "fibers": "nfCoreY", "bars": "numBarsTop"},
    ),
    "buildWsectionFiber": (
        lambda tag=57, mat=1, fibers=4: rv.buildWsectionFiber(
            tag, mat, 10.0, 5.0, 1.0, 0.5, nfdw=fibers
        ),
        {"tag": "secID", "mat": "matID", "fibers": "nfdw"},
    ),
    "buildStandardWsectionFiber": (
        lambda tag=57, mat=1, fibers=8: rv.buildStandardWsectionFiber(
            tag, mat, "W14X90", nfdw=fibers
        ),
        {"tag": "secID", "mat": "matID", "fibers": "nfdw"},
    ),
    "buildSection": (
        lambda tag=57, mat=1, fibers=4, bars=2: rv.buildSection(
            0,
            fiber_data(
                {
                    "sectionCall": ["section", "Fiber", tag, "-GJ", 1e6],
                    "core": ["patch", "rect", mat, fibers, 2, *RECTANGLE],
                    "bars": ["layer", "straight", 2, bars, 0.1, *BAR_LINE],
                }
            ),
        ),
        {
            "tag": "the section tag in section record 'sectionCall'",
            "mat": "the material tag in patch record 'core'",
            "fibers": "the first subdivision count in patch record 'core'",
            "bars": "the number of bars in layer record 'bars'",
        },
    ),
    "buildSection (Aggregator)": (
        lambda tag=57, mat=1: rv.buildSection(
            tag, {k + "MaterialTag": mat for k in ["P", "Vy", "Vz", "T", "My", "Mz"]}
        ),
        {"tag": "ComponentTag", "mat": "PMaterialTag"},
    ),
    **{
        builder.__name__: (
            lambda tag=57, mat=1, fibers=4, bars=2, builder=builder: builder(
                tag,
                {
                    "GJ": 1e6,
                    "patchData": {"core": ["rect", mat, fibers, 2, *RECTANGLE]},
                    "layerData": {"bars": ["straight", 2, bars, 0.1, *BAR_LINE]},
                },
            ),
            {
                "tag": "ComponentTag",
                "mat": "the material tag in patch record 'patch_core'",
                "fibers": "the first subdivision count in patch record 'patch_core'",
                "bars": "the number of bars in layer record 'layer_bars'",
            },
        )
        for builder in (rv.buildFiberSection, rv.getFiberSectionCommandData)
    },
    "buildGeneralizedFiberSection": (
        lambda tag=57, mat=1, fibers=4, bars=2: rv.buildGeneralizedFiberSection(
            tag,
            {
                "GJ": 1e6,
                "FiberInputData": {
                    "core": {
                        "FiberType": "patch",
                        "PatchType": "rect",
                        "MaterialTag": mat,
                        "SubDivData": [fibers, 2],
                        "CoordData": RECTANGLE,
                    },
                    "bars": {
                        "FiberType": "layer",
                        "LayerType": "straight",
                        "MaterialTag": 2,
                        "LayerData": [bars, 0.1],
                        "CoordData": BAR_LINE,
                    },
                },
            },
        ),
        {
            "tag": "ComponentTag",
            "mat": "the material tag in patch record 'core'",
            "fibers": "the first subdivision count in patch record 'core'",
            "bars": "the number of bars in layer record 'bars'",
        },
    ),
    "testMaterial": (lambda mat=1: rv.testMaterial("t", mat, [0.001], 1), {"mat": "materialTag"}),
    **{
        f"getMaterialStressStrain {Dim}": (
            lambda mat=1, Dim=Dim: rv.getMaterialStressStrain(Dim, mat, [0.001], 1, 2),
            {"mat": "matTag"},
        )
        for Dim in ("0", "2D")
    },
}
WHOLE = "must be a whole number, not {}: pass round(...)"
# (slot, value, exception or None where the value is taken, the message after the name)
COUNTS_AND_TAGS = [
    ("fibers", 0.6 / 0.05, TypeError, WHOLE.format("11.999999999999998")),
    ("fibers", 4.0, TypeError, WHOLE.format("4.0")),
    ("fibers", np.float64(4.0), TypeError, WHOLE.format("4.0")),
    ("fibers", 2.5, TypeError, WHOLE.format("2.5")),
    ("fibers", 0, ValueError, "must be 1 or more (got 0)"),
    ("fibers", -1, ValueError, "must be 1 or more (got -1)"),
    ("fibers", np.int32(3), None, None),
    ("fibers", np.array(3), None, None),
    ("bars", 2.5, TypeError, WHOLE.format("2.5")),
    ("bars", -1, ValueError, "must be 0 or more (got -1)"),
    ("bars", 0, None, None),
    ("mat", None, TypeError, "must be a whole number, not NoneType"),
    ("mat", 2**31, ValueError, "must be a tag from 0 to 2147483647, not 2147483648"),
    ("mat", 1.0, TypeError, WHOLE.format("1.0")),
    ("mat", np.uint8(1), None, None),
    ("tag", None, TypeError, "must be a whole number, not NoneType"),
    ("tag", 2**31, ValueError, "must be a tag from 0 to 2147483647, not 2147483648"),
    ("tag", -1, ValueError, "must be a tag from 0 to 2147483647, not -1"),
    ("tag", np.float64(57.0), TypeError, WHOLE.format("57.0")),
]


@pytest.mark.parametrize(
    "taker, slot, value, error, words",
    [
        (taker, *case)
        for taker, (_, names) in TAKERS.items()
        for case in COUNTS_AND_TAGS
        if case[0] in names
    ],
    ids=lambda v: repr(v) if isinstance(v, (float, np.generic, np.ndarray)) else None,
)
def test_counts_and_tags_are_whole_numbers_checked_before_the_first_command(
    section_model, taker, slot, value, error, words
):
    # A count from arithmetic, a float tag or None reached OpenSees after the section command: the
    # section stayed half built and the corrected call with the same tag was refused.
    ops = section_model(2, [("Elastic", 1, 3000.0), ("Elastic", 2, 29000.0)])
    call, names = TAKERS[taker]
    if error is None:
        call(**{slot: value})
        return
    with pytest.raises(error) as info:
        call(**{slot: value})
    assert str(info.value) == f"{names[slot]} {words}"
    assert ops.getNodeTags() == [] and ops.getEleTags() == []
    call()


# ---- materials that are not there ---------------------------------------------------------------

# Each builder with its good materials (1, 2 and 3 are in the model), and the name its message
# gives the material of each slot.
MATERIAL_SLOTS = {
    "BuildRCrectSection": (
        lambda core=1, cover=2, steel=3: rv.BuildRCrectSection(
            57, 0.6, 0.4, 0.04, 0.04, core, cover, steel, 3, 5e-4, 3, 5e-4, 2, 5e-4, 4, 4, 2, 2
        ),
        {"core": "coreID", "cover": "coverID", "steel": "steelID"},
    ),
    "buildWsectionFiber": (
        lambda mat=1: rv.buildWsectionFiber(57, mat, 10.0, 5.0, 1.0, 0.5),
        {"mat": "matID"},
    ),
    "buildStandardWsectionFiber": (
        lambda mat=1: rv.buildStandardWsectionFiber(57, mat, "W14X90"),
        {"mat": "matID"},
    ),
    **{
        builder.__name__: (
            lambda torsion=1, patch=1, layer=2, fiber=3, builder=builder: builder(
                57,
                {
                    "-torsion": True,
                    "torsion": torsion,
                    "fiberData": {"probe": [0.0, 0.0, 0.1, fiber]},
                    "layerData": {"bars": ["straight", layer, 2, 0.1, *BAR_LINE]},
                    "patchData": {"core": ["rect", patch, 4, 2, *RECTANGLE]},
                },
            ),
            {
                "torsion": "torsion",
                "patch": "the material tag in patch record 'patch_core'",
                "layer": "the material tag in layer record 'layer_bars'",
                "fiber": "the material tag in fiber record 'fiber_probe'",
            },
        )
        for builder in (rv.buildFiberSection, rv.getFiberSectionCommandData)
    },
    "buildGeneralizedFiberSection": (
        lambda torsion=1, patch=1, layer=2, fiber=3: rv.buildGeneralizedFiberSection(
            57,
            {
                "-torsion": True,
                "torsion": torsion,
                "FiberInputData": {
                    "core": {
                        "FiberType": "patch",
                        "PatchType": "rect",
                        "MaterialTag": patch,
                        "SubDivData": [4, 2],
                        "CoordData": RECTANGLE,
                    },
                    "bars": {
                        "FiberType": "layer",
                        "LayerType": "straight",
                        "MaterialTag": layer,
                        "LayerData": [2, 0.1],
                        "CoordData": BAR_LINE,
                    },
                    "probe": {
                        "FiberType": "fiber",
                        "CoordData": [0.0, 0.0],
                        "Area": 0.1,
                        "MaterialTag": fiber,
                    },
                },
            },
        ),
        {
            "torsion": "torsion",
            "patch": "the material tag in patch record 'core'",
            "layer": "the material tag in layer record 'bars'",
            "fiber": "the material tag in fiber record 'probe'",
        },
    ),
    "buildSection": (
        lambda torsion=1, patch=1, layer=2, fiber=3: rv.buildSection(
            0,
            fiber_data(
                {
                    "sectionCall": ["section", "Fiber", 57, "-torsion", torsion],
                    "core": ["patch", "rect", patch, 4, 2, *RECTANGLE],
                    "bars": ["layer", "straight", layer, 2, 0.1, *BAR_LINE],
                    "probe": ["fiber", 0.0, 0.0, 0.1, fiber],
                }
            ),
        ),
        {
            "torsion": "the torsion material tag in section record 'sectionCall'",
            "patch": "the material tag in patch record 'core'",
            "layer": "the material tag in layer record 'bars'",
            "fiber": "the material tag in fiber record 'probe'",
        },
    ),
    "buildSection (Aggregator)": (
        lambda P=1, Mz=3: rv.buildSection(
            57,
            {
                "PMaterialTag": P,
                **{k + "MaterialTag": 2 for k in ["Vy", "Vz", "T", "My"]},
                "MzMaterialTag": Mz,
            },
        ),
        {"P": "PMaterialTag", "Mz": "MzMaterialTag"},
    ),
}
MATERIALS = [("Elastic", 1, 3000.0), ("Elastic", 2, 29000.0), ("Elastic", 3, 29000.0)]


@pytest.mark.parametrize(
    "builder, slot",
    [(builder, slot) for builder, (_, names) in MATERIAL_SLOTS.items() for slot in names],
)
def test_a_material_that_is_not_there_is_refused_before_the_first_command(
    section_model, capsys, builder, slot
):
    # coverID 78, a typo, raised OpenSeesError "See stderr output" after the section command:
    # section 57 stayed in the domain half built, and the corrected call was refused ("not adding
    # as one with similar tag exists"). A torsion material that is not there was taken silently.
    section_model(2, MATERIALS)
    call, names = MATERIAL_SLOTS[builder]
    with pytest.raises(ValueError) as info:
        call(**{slot: 78})
    assert str(info.value) == f"{names[slot]} = 78 names no uniaxial material"
    assert capsys.readouterr() == ("", "")  # OpenSees said nothing
    call()
    assert capsys.readouterr().err == ""


def test_a_material_of_a_layer_of_no_bars_is_not_looked_for(section_model):
    # The layer is not issued (OpenSees refuses one of no bars), so its material is not used.
    section_model(2, MATERIALS)
    rv.BuildRCrectSection(57, 0.6, 0.4, 0.04, 0.04, 1, 2, 78, 0, 5e-4, 0, 5e-4, 0, 5e-4, 4, 4, 2, 2)
    rv.buildSection(
        0,
        fiber_data(
            {
                "sectionCall": ["section", "Fiber", 58, "-GJ", 1.0],
                "core": ["patch", "rect", 1, 4, 2, *RECTANGLE],
                "bars": ["layer", "straight", 78, 0, 0.1, *BAR_LINE],
            }
        ),
    )


def test_materials_printed_without_their_name_are_never_taken_for_missing(section_model):
    # printModel lists most materials under their name, some as plain text (MultiLinear, Viscous):
    # a tag beside such a one may be it, so it is left to OpenSees; beyond every listed one it is
    # surely missing.
    ops = section_model(2, [("Elastic", 1, 3000.0), ("Elastic", 9, 3000.0)])
    ops.uniaxialMaterial("MultiLinear", 5, 0.01, 1.0, 0.02, 2.0)
    ops.uniaxialMaterial("Viscous", 7, 1.0, 1.0)
    rv.buildWsectionFiber(57, 5, 10.0, 5.0, 1.0, 0.5)
    rv.buildWsectionFiber(58, 7, 10.0, 5.0, 1.0, 0.5)
    with pytest.raises(ValueError, match="^matID = 10 names no uniaxial material$"):
        rv.buildWsectionFiber(59, 10, 10.0, 5.0, 1.0, 0.5)
    with pytest.raises(ValueError, match="^matID = 0 names no uniaxial material$"):
        rv.buildWsectionFiber(59, 0, 10.0, 5.0, 1.0, 0.5)
    rv.buildWsectionFiber(59, 9, 10.0, 5.0, 1.0, 0.5)


def test_materials_are_not_looked_for_where_printModel_would_end_the_process(run_python):
    # printModel ends the process on an elasticBeamColumn whose node was removed; the section is
    # built all the same, its materials left to OpenSees.
    done = run_python("""
        import RirevaziroVa as rv, openseespy.opensees as ops
        ops.wipe(); ops.model("basic", "-ndm", 2, "-ndf", 3)
        ops.node(1, 0.0, 0.0); ops.node(2, 1.0, 0.0); ops.geomTransf("Linear", 1)
        ops.element("elasticBeamColumn", 1, 1, 2, 1.0, 1.0, 1.0, 1)
        ops.remove("node", 2)
        ops.uniaxialMaterial("Elastic", 1, 3000.0)
        rv.buildWsectionFiber(57, 1, 10.0, 5.0, 1.0, 0.5)
        print("built")
        """)
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.splitlines() == ["built"]


# ---- hostile input ----------------------------------------------------------------------------

HOSTILE_PRELUDE = """
import math
import RirevaziroVa as rv
import openseespy.opensees as ops
from shared_fixtures import refusing
ops.wipe()
ops.model("basic", "-ndm", 2, "-ndf", 3)
ops.uniaxialMaterial("Elastic", 1, 1000.0)
SEC = ["section", "Fiber", 1, "-GJ", 1.0]
QUAD = ["quad", 1, 1, 1, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0]

Bad = refusing("__eq__", "__gt__", "__str__", hashable=True)
BadIter = refusing("__iter__", base=list, name="BadIter")
BadDict = refusing("items", "__getitem__", base=dict, name="BadDict")

def fiber_map(*records):
    components = {str(i): r for i, r in enumerate(records)}
    return {"FiberSectionCommandData": {"sectionCall": SEC, **components}}

def fresh(tag):
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.uniaxialMaterial("Elastic", 1, 1000.0)
    return tag
"""

HOSTILE_CASES = [
    ("rv.buildSection(1, None)", "TypeError"),
    ("rv.buildSection(1, BadDict(FiberSectionCommandData=1))", "RuntimeError"),
    (
        'rv.buildSection(fresh(1), {"FiberSectionCommandData": BadDict(sectionCall=SEC)})',
        "RuntimeError",
    ),
    ('rv.buildSection(1, {"FiberSectionCommandData": {"sectionCall": 5}})', "TypeError"),
    ("rv.buildSection(fresh(1), fiber_map([Bad()]))", "RuntimeError"),
    ('rv.buildSection(fresh(1), fiber_map(["layer", "straight", 1, Bad()]))', "TypeError"),
    (
        'rv.buildSection(fresh(1), fiber_map(["patch", "quad", '
        "1, 1, 1, 10 ** 400, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0]))",
        "OpenSeesError",
    ),
    ('rv.buildSection(1, {"PMaterialTag": Bad()})', "KeyError"),
    ("rv.buildFiberSection(Bad(), {})", "RuntimeError"),
    ('rv.buildFiberSection(fresh(1), {"GJ": 1.0, "patchData": Bad()})', "RuntimeError"),
    (
        'rv.buildFiberSection(fresh(1), {"GJ": 1.0, "patchData": {"p": BadIter(QUAD)}})',
        "RuntimeError",
    ),
    ('rv.buildFiberSection(fresh(1), {"GJ": 1.0, "fiberData": {"p": 5}})', "TypeError"),
    ('rv.buildFiberSection(fresh(1), {"G": Bad(), "J": 2})', "TypeError"),
    (
        'rv.getFiberSectionCommandData(fresh(1), {"GJ": 1.0, '
        '"layerData": {"l": ["straight", 99, 2, 1.0, 0, 0, 1, 1]}})',
        "ValueError",
    ),
    (
        'rv.buildGeneralizedFiberSection(fresh(1), {"GJ": '
        '1.0, "FiberInputData": {"a": {"FiberType": Bad()}}})',
        "RuntimeError",
    ),
    (
        'rv.buildGeneralizedFiberSection(fresh(1), {"GJ": 1.0, "FiberInputData": {"a": '
        '{"FiberType": "fiber", "CoordData": [1.0], "Area": 1.0, "MaterialTag": 1}}})',
        "IndexError",
    ),
    (
        'rv.buildGeneralizedFiberSection(fresh(1), {"GJ": 1.0, "FiberInputData": [1]})',
        "AttributeError",
    ),
    ('rv.getFiberCommands_Wsection(1, 2, "W44X335", Gmodulus=Bad())', "RuntimeError"),
    ('rv.getFiberCommands_Wsection(1, 2, "W44X335", inchFactor=None)', "TypeError"),
    ('rv.getFiberCommands_Wsection(1, 2, "W44X335", inchFactor="in")', "TypeError"),
    ("rv.getFiberCommands_Wsection(1, 2, None)", "AttributeError"),
    ('rv.buildStandardWsectionFiber(fresh(1), 1, "W44X335", nfbf=1.5)', "TypeError"),
    ('rv.buildWsectionFiber(fresh(1), 1, "a", 1, 1, 1)', "TypeError"),
    ("rv.buildWsectionFiber(fresh(1), 1, 10 ** 400, 1, 1, 1)", "OverflowError"),
    # OpenSees would read the count as 2**31 - 1 and never finish.
    ("rv.buildWsectionFiber(fresh(1), 1, 10.0, 5.0, 1.0, 0.5, -2**31 - 1)", "ValueError"),
    ('rv.buildStandardWsectionFiber(fresh(1), 1, "W44X335", nfbf=2**31)', "ValueError"),
    ("rv.getCommandDataRectPatchCoreWithCover(1, 2, Bad(), 20, 2, 2, 1, 1, 2, 4, 4)", "TypeError"),
    (
        "rv.BuildRCrectSection(fresh(1), 20, 10, 2, 1.5, 1, "
        "1, 1, 3, 1.0, 3, 1.0, math.inf, 0.5, 4, 2, 4, 2)",
        "ValueError",
    ),
    (
        "rv.BuildRCrectSection(fresh(1), 20, 10, 2, 1.5, 1, "
        "1, 1, 3, 1.0, 3, 1.0, math.nan, 0.5, 4, 2, 4, 2)",
        "ValueError",
    ),
    (
        "rv.BuildRCrectSection(fresh(1), 20, 10, 2, 1.5, "
        "1, 1, 1, Bad(), 1.0, 3, 1.0, 2, 0.5, 4, 2, 4, 2)",
        "TypeError",
    ),
    # '%' in a word OpenSees complains about ended the process; words over 127 bytes overflow its
    # buffers.
    (
        'rv.buildSection(fresh(1), {"FiberSectionCommandData": '
        '{"sectionCall": ["section", "Fiber%s", 1, "-GJ", 1.0]}})',
        "ValueError",
    ),
    (
        'rv.buildSection(fresh(1), fiber_map(["patch", '
        '"quad%s", 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0]))',
        "ValueError",
    ),
    (
        'rv.buildSection(fresh(1), fiber_map(["layer", "x" * 200, 1, 2, 1.0, 0, 0, 1, 1]))',
        "ValueError",
    ),
    (
        'rv.buildFiberSection(fresh(1), {"GJ": 1.0, '
        '"patchData": {"p": ["rect%n", 1, 1, 1, 0, 0, 1, 1]}})',
        "ValueError",
    ),
    (
        'rv.buildSection(1, {"PMaterialTag": "%s", "VyMaterialTag": 1, "VzMaterialTag": '
        '1, "TMaterialTag": 1, "MyMaterialTag": 1, "MzMaterialTag": 1})',
        "TypeError",  # no text is a tag
    ),
    ("rv.getMaterialInputArray(None)", "TypeError"),
    ('rv.getMaterialInputArray({"MaterialModelLabel": Bad()})', "RuntimeError"),
    ("rv.getInputArray_AggregatorSection(None)", "TypeError"),
    ("rv.getInputArray_AggregatorSection(BadDict(P=1))", "RuntimeError"),
]


def test_hostile_input_raises_its_exception_and_never_crashes(hostile_calls):
    assert hostile_calls(HOSTILE_PRELUDE, HOSTILE_CASES) == []
