"""Model queries of the live OpenSees domain: displacements and end forces, recorders, node and
element data, section deformations and eigen periods; on real models with closed-form answers, and
on a recording fake where the order of the queries or an odd answer matters."""

import copy
import errno
import json
import math
import os
import pathlib
import re
import sys
from importlib.metadata import version

import numpy as np
import pytest

from query_fixtures import CANTILEVER_BEAM, build_cantilever_beam, build_spring_chain

OPENSEES = tuple(int(part) for part in version("openseespy").split(".")[:2])

# ---- the OpenSees interface and its path ---------------------------------------------------------

PATH_CALLS = {
    "getAllNodeDisp": lambda rv, p: rv.getAllNodeDisp(p),
    "getAllElementForces": lambda rv, p: rv.getAllElementForces(OpenSeesPyPath=p),
    "getModelNodeData": lambda rv, p: rv.getModelNodeData(p),
    "getModelElementData": lambda rv, p: rv.getModelElementData(p),
    "getModelElementData_df": lambda rv, p: rv.getModelElementData_df(p),
    "getAllElementResponse_AllSectionDefo": lambda rv, p: rv.getAllElementResponse_AllSectionDefo(
        p
    ),
    "GetPeriods": lambda rv, p: rv.GetPeriods(1, False, p),
    "getPeriods": lambda rv, p: rv.getPeriods(1, False, OpenSeesPyPath=p),
}


def answer_small_model(fake, free=1):
    """One free node of `free` degrees of freedom with mass, no element."""
    fake.answers.update(getNodeTags=[1], getEleTags=[], nodeMass=[1.0] * free, eigen=[100.0])


@pytest.mark.parametrize("name", PATH_CALLS)
def test_a_path_is_added_once_and_reaches_its_module(rv, fake_ops, name):
    answer_small_model(fake_ops)
    PATH_CALLS[name](rv, fake_ops.path)
    calls = len(fake_ops.log)
    PATH_CALLS[name](rv, fake_ops.path)
    assert calls > 0 and len(fake_ops.log) == 2 * calls
    assert sys.path.count(fake_ops.path) == 1


@pytest.mark.parametrize("name", PATH_CALLS)
def test_the_empty_path_is_the_installed_interface(rv, fake_installed, name):
    answer_small_model(fake_installed)
    before = list(sys.path)
    PATH_CALLS[name](rv, "")
    assert fake_installed.log and sys.path == before


# ---- nodal displacements and element end forces --------------------------------------------------


def test_cantilever_displacements_and_end_forces(rv, cantilever_beam):
    P, L, E, I = (cantilever_beam[k] for k in ("P", "L", "E", "Iz"))
    disp = rv.getAllNodeDisp()
    assert list(disp) == [1, 2]
    assert disp[2] == pytest.approx(
        [0.0, P * L**3 / (3 * E * I), P * L**2 / (2 * E * I)], rel=1e-9, abs=1e-15
    )

    forces = rv.getAllElementForces()
    entry = forces[1]
    assert list(entry) == ["P", "Vy", "Mz"] and all(
        list(pair) == ["NodeI", "NodeJ"] for pair in entry.values()
    )
    assert abs(entry["Mz"]["NodeI"]) == pytest.approx(abs(P) * L, rel=1e-9)
    assert entry["Mz"]["NodeJ"] == pytest.approx(0.0, abs=1e-9)
    assert abs(entry["Vy"]["NodeI"]) == abs(entry["Vy"]["NodeJ"]) == pytest.approx(abs(P), rel=1e-9)
    assert rv.getElementForces() == forces

    maxima = rv.getAllElementForcesMax(forces)
    assert list(maxima) == ["P", "Vy", "Mz"]
    assert maxima["Vy"] == pytest.approx(10.0, rel=1e-9) and maxima["Mz"] == pytest.approx(
        1000.0, rel=1e-9
    )


def test_an_empty_model_gives_empty_records(rv, ops):
    assert (
        rv.getAllNodeDisp() == {} and rv.getAllElementForces() == {} and rv.getElementForces() == {}
    )
    maxima = rv.getAllElementForcesMax({})
    assert maxima == {"P": 0, "Vy": 0, "Mz": 0} and all(type(v) is int for v in maxima.values())


def pairs(**where):
    return lambda values: {
        key: ({"NodeI": values[i], "NodeJ": values[j]} if i is not None else {})
        for key, (i, j) in where.items()
    }


NONE = (None, None)
EMPTY = pairs(P=NONE, Vy=NONE, Mz=NONE)
SPLITS = [
    # response length, expected entry (key order included)
    (None, EMPTY),  # an answer of None holds no values
    (0, EMPTY),
    (1, EMPTY),
    (2, EMPTY),
    (3, EMPTY),  # a zeroLength's one force per direction: no end halves to pair
    (6, pairs(P=(0, 3), Vy=(1, 4), Mz=(2, 5))),
    (8, pairs(P=(0, 4), Vy=(1, 5), Mz=NONE)),
    (12, pairs(P=(0, 6), Vy=(1, 7), Mz=(5, 11), Vz=(2, 8), T=(3, 9), My=(4, 10))),
]


@pytest.mark.parametrize("reader", ["getAllElementForces", "getElementForces"])
def test_end_force_split(rv, request, reader):
    fake = request.getfixturevalue(
        "fake_ops" if reader == "getAllElementForces" else "fake_installed"
    )
    tags = list(range(1, len(SPLITS) + 1))
    responses = {
        tag: None if n is None else [float(100 * tag + k) for k in range(n)]
        for tag, (n, _) in zip(tags, SPLITS)
    }
    fake.answers.update(getEleTags=tags, eleResponse=lambda tag, what: responses[tag])

    forces = (
        rv.getAllElementForces(fake.path)
        if reader == "getAllElementForces"
        else rv.getElementForces()
    )

    # Every element's nodes are looked for in the domain before the first force is asked.
    check = [("getNodeTags", ()), ("getEleTags", ())] + [("eleNodes", (tag,)) for tag in tags]
    assert fake.log == check + [("getEleTags", ())] + [
        ("eleResponse", (tag, "localForce")) for tag in tags
    ]
    assert list(forces) == tags
    for tag, (n, expected) in zip(tags, SPLITS):
        want = expected(responses[tag])
        assert list(forces[tag].items()) == list(want.items()), n
        for key, pair in forces[tag].items():
            for label, value in pair.items():
                assert value is want[key][label]  # the very objects OpenSees answered


def test_maxima(rv):
    record = {
        1: {"P": {"NodeI": 2.0, "NodeJ": -7.5}, "Vy": {"NodeI": -3, "NodeJ": 3.0}, "Mz": {}},
        2: {
            "P": {"NodeI": 7.5, "NodeJ": 1.0},
            "Vy": {"NodeI": 0.5, "NodeJ": -0.5},
            "Mz": {"NodeI": -4.0, "NodeJ": 2.0},
        },
        3: {
            "P": {"NodeI": 0.0, "NodeJ": 1.0},
            "Vy": {},
            "Mz": {"NodeJ": 1.0, "NodeI": -6.0},
            "Vz": {"NodeI": 99.0, "NodeJ": 99.0},
            "T": {"NodeI": 99.0, "NodeJ": 99.0},
            "My": {"NodeI": 99.0, "NodeJ": 99.0},
        },
    }
    before = copy.deepcopy(record)
    maxima = rv.getAllElementForcesMax(record)
    assert list(maxima.items()) == [("P", 7.5), ("Vy", 3), ("Mz", 6.0)]
    assert type(maxima["Vy"]) is int  # ties keep the value first stored
    assert record == before

    zeros = {1: {"P": {"NodeI": 0.0, "NodeJ": -0.0}, "Vy": {"NodeI": -0.0, "NodeJ": 0.0}, "Mz": {}}}
    maxima = rv.getAllElementForcesMax(AllElementForces=zeros)
    assert maxima == {"P": 0, "Vy": 0, "Mz": 0} and all(type(v) is int for v in maxima.values())


def test_readers_take_no_stray_arguments(rv):
    with pytest.raises(TypeError):
        rv.getElementForces("")
    with pytest.raises(TypeError):
        rv.getAllElementForcesMax()


# ---- recorder front end --------------------------------------------------------------------------

# The same recorder in the order of the command's reference, with "-time" first as many published
# scripts have it, and with the file as a pathlib.Path: each writes the same file.
RECORDER_ORDERS = {
    "file first": lambda f: ("Node", "-file", f, "-time", "-node", 2, "-dof", 1, "disp"),
    "time first": lambda f: ("Node", "-time", "-file", f, "-node", 2, "-dof", 1, "disp"),
    "path": lambda f: ("Node", "-file", pathlib.Path(f), "-time", "-node", 2, "-dof", 1, "disp"),
}


@pytest.mark.parametrize("order", RECORDER_ORDERS)
def test_recorder_on_a_spring_run(rv, ops, tmp_path, order):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0.0)
    ops.node(2, 0.0)
    ops.fix(1, 1)
    ops.uniaxialMaterial("Elastic", 1, 3.0)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)
    ops.timeSeries("Linear", 1)
    ops.pattern("Plain", 1, 1)
    ops.load(2, 1.7)
    for command, *args in [
        ("constraints", "Plain"),
        ("numberer", "Plain"),
        ("system", "BandGeneral"),
        ("test", "NormDispIncr", 1e-12, 10),
        ("algorithm", "Linear"),
        ("integrator", "LoadControl", 0.1),
        ("analysis", "Static"),
    ]:
        getattr(ops, command)(*args)
    f = str(tmp_path / "disp.out")

    args = RECORDER_ORDERS[order](f)
    record = rv.ops_recorder(*args)

    assert list(record.items()) == [
        ("UserInput", ["Node", "-file", f, "-time", "-node", 2, "-dof", 1, "disp"]),
        ("RecorderType", "Node"),
        ("OutType", "-file"),
        ("RecorderFilename", args[args.index("-file") + 1]),
        ("-time", True),
        ("NodeList", [2]),
        ("DOFList", [1]),
        ("OutQuantity", "disp"),
    ]
    assert type(record["UserInput"][2]) is str
    assert sorted(os.listdir(tmp_path)) == ["disp.out"]
    history = []
    for _ in range(5):
        assert ops.analyze(1) == 0
        history.append([ops.getTime(), ops.nodeDisp(2, 1)])
    ops.wipe()
    rows = np.loadtxt(f, ndmin=2)
    assert rows.shape == (5, 2)
    # the recorder writes 6 significant digits
    assert rows == pytest.approx(np.array(history), rel=1e-5)


def recorder_case(args, issued, timed, **spans):
    record = {
        "UserInput": list(issued),
        "RecorderType": args[0],
        "OutType": args[1],
        "RecorderFilename": args[2],
        "-time": timed,
        **spans,
        "OutQuantity": args[-1],
    }
    return pytest.param(args, issued, record, id=" ".join(map(str, args[:1] + args[3:])))


RECORDER_CASES = [
    # "-file" and its name found wherever they stand before the span.
    pytest.param(
        ("Node", "-time", "-file", "n.out", "-dT", 0.5, "-node", 1, "-dof", 2, "vel"),
        ("Node", "-file", "n.out", "-time", "-dT", 0.5, "-node", 1, "-dof", 2, "vel"),
        {
            "UserInput": [
                "Node",
                "-file",
                "n.out",
                "-time",
                "-dT",
                0.5,
                "-node",
                1,
                "-dof",
                2,
                "vel",
            ],
            "RecorderType": "Node",
            "OutType": "-file",
            "RecorderFilename": "n.out",
            "-time": True,
            "NodeList": [1],
            "DOFList": [2],
            "OutQuantity": "vel",
        },
        id="Node -time first",
    ),
    pytest.param(
        ("Element", "-dT", 0.5, "-xml", "e.xml", "-ele", 1, "force"),
        ("Element", "-xml", "e.xml", "-dT", 0.5, "-ele", 1, "force"),
        {
            "UserInput": ["Element", "-xml", "e.xml", "-dT", 0.5, "-ele", 1, "force"],
            "RecorderType": "Element",
            "OutType": "-xml",
            "RecorderFilename": "e.xml",
            "-time": False,
            "ElementList": [1],
            "OutQuantity": "force",
        },
        id="Element -dT first",
    ),
    recorder_case(
        ("Node", "-file", "n.out", "-time", "-node", 1, 2, "-dof", 1, 2, "disp"),
        ("Node", "-file", "n.out", "-time", "-node", 1, 2, "-dof", 1, 2, "disp"),
        True,
        NodeList=[1, 2],
        DOFList=[1, 2],
    ),
    recorder_case(
        ("Node", "-file", "n.out", "-node", 1, 2, "-dof", 1, 2, "disp"),
        ("Node", "-file", "n.out", "-node", 1, 2, "-dof", 1, 2, "disp"),
        False,
        NodeList=[1, 2],
        DOFList=[1, 2],
    ),
    # "-time" inside a span stays there and is issued after the file name as well.
    recorder_case(
        ("Node", "-file", "n.out", "-node", 1, "-time", 2, "-dof", 1, "disp"),
        ("Node", "-file", "n.out", "-time", "-node", 1, "-time", 2, "-dof", 1, "disp"),
        True,
        NodeList=[1, "-time", 2],
        DOFList=[1],
    ),
    # Options before the span go on in the caller's order, after the "-time" slot.
    recorder_case(
        (
            "EnvelopeNode",
            "-file",
            "n.out",
            "-dT",
            0.1,
            "-time",
            "-precision",
            8,
            "-node",
            3,
            "-dof",
            2,
            "accel",
        ),
        (
            "EnvelopeNode",
            "-file",
            "n.out",
            "-time",
            "-dT",
            0.1,
            "-precision",
            8,
            "-node",
            3,
            "-dof",
            2,
            "accel",
        ),
        True,
        NodeList=[3],
        DOFList=[2],
    ),
    recorder_case(
        ("Node", "-file", "n.out", "-node", 3, "-dof", 1, "-dT", 0.1, "disp"),
        ("Node", "-file", "n.out", "-node", 3, "-dof", 1, "-dT", 0.1, "disp"),
        False,
        NodeList=[3],
        DOFList=[1, "-dT", 0.1],
    ),
    recorder_case(
        ("Element", "-file", "e.out", "-ele", 3, 4, "section", 2, "deformation"),
        ("Element", "-file", "e.out", "-ele", 3, 4, "section", 2, "deformation"),
        False,
        ElementList=[3, 4],
        SectionList=[2],
    ),
    recorder_case(
        (
            "EnvelopeElement",
            "-xml",
            "e.xml",
            "-closeOnWrite",
            "-time",
            "-ele",
            5,
            6,
            7,
            "localForce",
        ),
        (
            "EnvelopeElement",
            "-xml",
            "e.xml",
            "-time",
            "-closeOnWrite",
            "-ele",
            5,
            6,
            7,
            "localForce",
        ),
        True,
        ElementList=[5, 6, 7],
    ),
    # The response's own words follow the tags: a material's, a section's fiber's, a section without
    # a number.
    recorder_case(
        ("Element", "-file", "e.out", "-ele", 1, 2, "material", 1, "stress"),
        ("Element", "-file", "e.out", "-ele", 1, 2, "material", 1, "stress"),
        False,
        ElementList=[1, 2, "material", 1],
    ),
    recorder_case(
        ("Element", "-file", "e.out", "-ele", 1, "section", 2, "fiber", 0.5, -0.5, "stressStrain"),
        ("Element", "-file", "e.out", "-ele", 1, "section", 2, "fiber", 0.5, -0.5, "stressStrain"),
        False,
        ElementList=[1],
        SectionList=[2, "fiber", 0.5, -0.5],
    ),
    recorder_case(
        ("Element", "-file", "e.out", "-ele", 4, "section", "deformation"),
        ("Element", "-file", "e.out", "-ele", 4, "section", "deformation"),
        False,
        ElementList=[4],
        SectionList=[],
    ),
]


@pytest.mark.parametrize("args, issued, record", RECORDER_CASES)
def test_recorder_arguments(rv, fake_installed, args, issued, record):
    got = rv.ops_recorder(*args)
    assert list(got.items()) == list(record.items())
    assert fake_installed.log == [("recorder", issued)]


@pytest.mark.parametrize(
    "args, error, message",
    [
        (("Node", "-file", "n.out", "-node", 1, "disp"), ValueError, "'-dof' is not in list"),
        (("Node", "-file", "n.out", 1, "-dof", 1, "disp"), ValueError, "'-node' is not in list"),
        (("Element", "-file", "e.out", 1, "force"), ValueError, "'-ele' is not in list"),
        (("Node", "-file"), IndexError, "list index out of range"),
        ((), IndexError, "list index out of range"),
        # OpenSees answers a NaN degree of freedom with a SystemError, and a NaN tag by recording
        # nothing.
        (
            ("Node", "-file", "n.out", "-node", 1, "-dof", math.nan, "disp"),
            ValueError,
            r"every item of DOFList must be a finite number \(got nan\)",
        ),
        (
            ("Node", "-file", "n.out", "-node", math.nan, "-dof", 1, "disp"),
            ValueError,
            r"every item of NodeList must be a finite number \(got nan\)",
        ),
        (
            ("Element", "-file", "e.out", "-ele", 1, "section", math.inf, "force"),
            ValueError,
            r"every item of SectionList must be a finite number \(got inf\)",
        ),
        (
            ("Node", "-file", "n.out", "-dT", -math.inf, "-node", 1, "-dof", 1, "disp"),
            ValueError,
            r"every option of the recorder must be a finite number \(got -inf\)",
        ),
        # Tags and degrees of freedom OpenSees would read as something else, recording nothing.
        (
            ("Node", "-file", "n.out", "-node", None, "-dof", 1, "disp"),
            TypeError,
            "every item of NodeList must be an integer, not NoneType",
        ),
        (
            ("Node", "-file", "n.out", "-node", 1, "-dof", 1.0, "disp"),
            TypeError,
            "every item of DOFList must be an integer, not float",
        ),
        (
            ("Node", "-file", "n.out", "-node", 1, "-dof", "1", "disp"),
            TypeError,
            "DOFList must start with an integer and its options with '-' \\(got '1'\\)",
        ),
        (
            ("Node", "-file", "n.out", "-node", "-dof", 1, "disp"),
            ValueError,
            "NodeList must hold at least one integer",
        ),
        (
            ("Node", "-file", "n.out", "-node", 1, "-dof", 1, math.nan),
            TypeError,
            "the recorder's last argument must be the "
            "response as a text, such as 'disp', not float",
        ),
        # Element and section lists as node lists: each of these was issued and recorded nothing, or
        # failed as a SystemError (a heap overflow under AddressSanitizer for 2**63).
        (
            ("Element", "-file", "e.out", "-ele", np.str_("1"), "localForce"),
            TypeError,
            rf"ElementList must start with an integer \(got {re.escape(repr(np.str_('1')))}\)",
        ),
        (
            ("Element", "-file", "e.out", "-ele", b"1", "localForce"),
            TypeError,
            "every item of ElementList must be an integer, not bytes",
        ),
        (
            ("Element", "-file", "e.out", "-ele", np.array([1]), "localForce"),
            TypeError,
            "every item of ElementList must be an integer, not numpy.ndarray",
        ),
        (
            ("Element", "-file", "e.out", "-ele", complex(1, 0), "localForce"),
            TypeError,
            "every item of ElementList must be an integer, not complex",
        ),
        (
            ("Element", "-file", "e.out", "-ele", np.float32("nan"), "localForce"),
            TypeError,
            "every item of ElementList must be an integer, not numpy.float32",
        ),
        (
            ("Element", "-file", "e.out", "-ele", 1, 2.0, "localForce"),
            TypeError,
            "every item of ElementList must be an integer, not float",
        ),
        (
            ("Element", "-file", "e.out", "-ele", "section", 1, "force"),
            ValueError,
            "ElementList must hold at least one integer",
        ),
        (("Element", "-file", "e.out", "-ele", 1, "section", 2**63, "force"), OverflowError, ".*"),
        (
            ("Element", "-file", "e.out", "-ele", 1, "section", 2**31, "force"),
            OverflowError,
            "Python int too large to convert to C int",
        ),
        (
            ("Element", "-file", "e.out", "-ele", 1, "section", 1.0, "force"),
            TypeError,
            "every item of SectionList must be an integer, not float",
        ),
    ],
)
def test_recorder_refusals_issue_nothing(rv, fake_installed, args, error, message):
    with pytest.raises(error, match=f"^{message}$"):
        rv.ops_recorder(*args)
    assert fake_installed.log == []


@pytest.mark.parametrize(
    "name",
    ["Tag", "Ä" * 150, "é" * 99 + "a" + "ü" * 5],
    ids=["short", "long", "cut in a character"],
)
def test_a_refused_item_names_its_type_as_the_interpreter_does(rv, fake_installed, name):
    # The interpreter's own messages show at most 200 bytes of a type's name, a character cut there
    # replaced; len() of the same object says what that gives.
    item = type(name, (), {})()
    with pytest.raises(TypeError) as own:
        len(item)
    shown = re.fullmatch(r"object of type '(.*)' has no len\(\)", str(own.value), re.S)[1]
    with pytest.raises(TypeError) as refused:
        rv.ops_recorder("Element", "-file", "e.out", "-ele", item, "localForce")
    assert str(refused.value) == f"every item of ElementList must be an integer, not {shown}"
    assert fake_installed.log == []


@pytest.mark.parametrize(
    "name, error, code",
    [
        (None, TypeError, None),  # OpenSees wrote a file named "Invalid String Input!"
        (b"n.out", TypeError, None),
        ("a\0b.out", ValueError, None),  # a file named up to the NUL
        ("{folder}", IsADirectoryError, None),  # reported as written, nothing written
        ("{folder}/" + "x" * 300, OSError, None),  # too long for the file system
        ("/sys/rv-recorder.out", OSError, None),  # a folder the process cannot write into
        # Each was "no such folder" before: the cause is another one.
        ("{folder}/loop/n.out", OSError, errno.ELOOP),  # a folder that is a loop of symbolic links
        ("{folder}/n.out/", IsADirectoryError, errno.EISDIR),  # a trailing slash names a folder
    ],
)
def test_recorder_files_that_cannot_be_written_are_refused(
    rv, fake_installed, tmp_path, name, error, code
):
    (tmp_path / "loop").symlink_to(tmp_path / "loop")
    if isinstance(name, str):
        name = name.format(folder=tmp_path)
    with pytest.raises(error) as info:
        rv.ops_recorder("Node", "-file", name, "-node", 1, "-dof", 1, "disp")
    assert "RecorderFilename" in str(info.value) or info.value.filename == name
    assert code is None or info.value.errno == code
    assert fake_installed.log == [] and os.listdir(tmp_path) == ["loop"]


@pytest.mark.parametrize("out_type", ["-file", "-fileAdd", "-fileCSV", "-csv", "-xml", "-binary"])
def test_recorder_into_a_missing_folder_is_refused(rv, fake_installed, tmp_path, out_type):
    # OpenSees takes such a recorder without a word and never writes its file.
    missing = tmp_path / "no" / "such"
    with pytest.raises(FileNotFoundError) as info:
        rv.ops_recorder("Node", out_type, str(missing / "out.txt"), "-node", 1, "-dof", 1, "disp")
    assert info.value.filename == str(missing) and "recorder file" in str(info.value)
    assert fake_installed.log == []
    (tmp_path / "here").mkdir()
    rv.ops_recorder("Element", out_type, str(tmp_path / "here" / "e.out"), "-ele", 1, "force")
    # no file
    rv.ops_recorder("Node", "-tcp", "no.such.host/x", 5000, "-node", 1, "-dof", 1, "disp")
    assert fake_installed.names() == ["recorder", "recorder"]


# OpenSees strips ASCII whitespace at either end of a file name: the record said 'trail.out ' and
# the probe wrote 'trail.out ', while the data went to 'trail.out', perhaps a file of the caller's.
@pytest.mark.parametrize(
    "name", ["trail.out ", " lead.out", "tab.out\t", "nl.out\n", "vt.out\v", "ff.out\f", "cr.out\r"]
)
def test_recorder_names_with_whitespace_at_an_end_are_refused(rv, ops, tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 0.0)
    with pytest.raises(
        ValueError,
        match=(
            f"^RecorderFilename {re.escape(repr(name))} begins or ends with whitespace, "
            f"which OpenSees strips: its data would go to {re.escape(repr(name.strip()))}$"
        ),
    ):
        rv.ops_recorder("Node", "-file", name, "-node", 1, "-dof", 1, "disp")
    # Inside a name, whitespace is the name's own.
    rv.ops_recorder("Node", "-file", "in ner.out", "-node", 1, "-dof", 1, "disp")
    ops.record()
    ops.wipe()
    assert (
        os.listdir(tmp_path) == ["in ner.out"]
        and float((tmp_path / "in ner.out").read_text()) == 0.0
    )


def test_a_recorder_streams_into_a_fifo_and_its_reader(run_python, tmp_path):
    # The writability probe opened and closed the FIFO: its reader took that as the end of the
    # stream and left, and OpenSees' own open then waited for a reader for ever.
    done = run_python(
        f"""
        import os, threading
        import openseespy.opensees as ops
        import RirevaziroVa as rv

        os.chdir({str(tmp_path)!r})
        os.mkfifo("stream")
        got = []

        def read():
            with open("stream", "rb") as stream:
                got.append(stream.read())

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        ops.model("basic", "-ndm", 1, "-ndf", 1)
        ops.node(1, 0.0)
        rv.ops_recorder("Node", "-file", "stream", "-node", 1, "-dof", 1, "disp")
        print("returned")
        ops.record()
        ops.wipe()
        reader.join(60)
        print("read", [float(chunk) for chunk in got])
        """,
        timeout=60,  # a call that waits for a reader for ever ends here, killed
    )
    assert done.returncode == 0, done.stderr[-2000:]
    assert done.stdout.split("\n")[:2] == ["returned", "read [0.0]"], done.stdout


def test_recorder_other_types_issue_nothing(rv, fake_installed):
    assert (
        rv.ops_recorder(
            "Drift", "-file", "d.out", "-iNode", 1, "-jNode", 2, "-dof", 1, "-perpDirn", 2
        )
        == []
    )
    assert fake_installed.log == []
    with pytest.raises(TypeError):
        rv.ops_recorder("Node", "-file", "n.out", "-node", 1, "-dof", 1, "disp", precision=8)


def test_recorder_path_argument(rv, fake_ops, fake_installed):
    args = ("Node", "-file", "n.out", "-node", 1, "-dof", 1, "disp")
    record = rv.ops_recorder(fake_ops.path, *args)
    rv.ops_recorder(fake_ops.path, *args)
    assert (
        list(record)[:2] == ["OpenSeesPyPath", "UserInput"]
        and record["OpenSeesPyPath"] == fake_ops.path
    )
    assert record["UserInput"] == list(args) and record["RecorderType"] == "Node"
    assert fake_ops.log == [("recorder", args)] * 2 and fake_installed.log == []
    assert sys.path.count(fake_ops.path) == 1


def test_recorder_words_that_name_a_folder_or_file_are_no_path(
    rv, fake_installed, tmp_path, monkeypatch
):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "Node").mkdir()
    (tmp_path / "Element").write_text("")
    before = list(sys.path)
    node = rv.ops_recorder("Node", "-file", "n.out", "-node", 1, "-dof", 1, "disp")
    element = rv.ops_recorder("Element", "-file", "e.out", "-ele", 1, "force")
    assert "OpenSeesPyPath" not in node and "OpenSeesPyPath" not in element
    assert (node["RecorderType"], element["RecorderType"]) == ("Node", "Element")
    assert fake_installed.names() == ["recorder", "recorder"] and sys.path == before


# ---- node and element data -----------------------------------------------------------------------


def test_portal_model_data(rv, bare_portal_2d):
    ops = bare_portal_2d
    nodes = rv.getModelNodeData()
    assert nodes == {
        "NodeTags": ops.getNodeTags(),
        "NodeCoords": {1: [0.0, 0.0], 2: [0.0, 120.0], 3: [240.0, 120.0], 4: [240.0, 0.0]},
    }
    assert list(nodes) == ["NodeTags", "NodeCoords"]

    elements = rv.getModelElementData()
    assert list(elements) == [
        "EleTags",
        "NodeTags",
        "SectionLocation",
        "SectionWeight",
        "LocalAxes",
    ]
    assert elements["EleTags"] == [1, 2, 3] and elements["NodeTags"] == {
        1: [1, 2],
        2: [4, 3],
        3: [2, 3],
    }
    assert elements["SectionLocation"] == elements["SectionWeight"] == {1: None, 2: None, 3: None}
    axes = elements["LocalAxes"]
    assert all(list(a) == ["xaxis", "yaxis", "zaxis"] for a in axes.values())
    assert axes[1]["xaxis"] == pytest.approx([0, 1, 0]) and axes[2]["xaxis"] == pytest.approx(
        [0, 1, 0]
    )
    assert axes[3]["xaxis"] == pytest.approx([1, 0, 0]) and axes[3]["yaxis"] == pytest.approx(
        [0, 1, 0]
    )

    result = rv.getModelElementData_df()
    assert type(result) is list and len(result) == 2
    coords, records = result
    assert coords == nodes["NodeCoords"]
    assert list(records[2].items()) == [
        ("EleTag", 2),
        ("eleType", ops.eleType(2)),
        ("NodeTagI", 4),
        ("NodeTagIX", 240.0),
        ("NodeTagIY", 0.0),
        ("NodeTagJ", 3),
        ("NodeTagJX", 240.0),
        ("NodeTagJY", 120.0),
    ]


def flat_keys(labels, coords):
    return ["EleTag", "eleType"] + [
        k for n in labels for k in ["NodeTag" + n] + ["NodeTag" + n + c for c in coords]
    ]


def model_3d(ops):
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    ops.node(1, 0.0, 0.0, 0.0)
    ops.node(2, 0.0, 0.0, 100.0)
    ops.geomTransf("Linear", 1, 1.0, 0.0, 0.0)
    ops.element("elasticBeamColumn", 1, 1, 2, 10.0, 29000.0, 11000.0, 500.0, 400.0, 300.0, 1)


def model_1d(ops):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(1, 5.0)
    ops.node(2, 5.0)
    ops.uniaxialMaterial("Elastic", 1, 100.0)
    ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)


def model_quad(ops):
    ops.model("basic", "-ndm", 2, "-ndf", 2)
    for tag, (x, y) in enumerate([(0, 0), (1, 0), (1, 1), (0, 1)], 1):
        ops.node(tag, float(x), float(y))
    ops.nDMaterial("ElasticIsotropic", 1, 1000.0, 0.3)
    ops.element("quad", 1, 1, 2, 3, 4, 1.0, "PlaneStress", 1)


def model_brick(ops):
    ops.model("basic", "-ndm", 3, "-ndf", 3)
    corners = [
        (0, 0, 0),
        (1, 0, 0),
        (1, 1, 0),
        (0, 1, 0),
        (0, 0, 1),
        (1, 0, 1),
        (1, 1, 1),
        (0, 1, 1),
    ]
    for tag, xyz in enumerate(corners, 1):
        ops.node(tag, *map(float, xyz))
    ops.nDMaterial("ElasticIsotropic", 1, 1000.0, 0.3)
    ops.element("stdBrick", 1, *range(1, 9), 1)


@pytest.mark.parametrize(
    "build, keys, some",
    [
        (model_3d, flat_keys("IJ", "XYZ"), {"NodeTagJZ": 100.0}),
        (model_1d, flat_keys("IJ", "X"), {"NodeTagIX": 5.0, "NodeTagJX": 5.0}),
        (model_quad, flat_keys("IJKL", "XY"), {"NodeTagL": 4, "NodeTagLY": 1.0}),
        # Past the four node labels a node is labelled by its 1-based position.
        (
            model_brick,
            flat_keys(["I", "J", "K", "L", "5", "6", "7", "8"], "XYZ"),
            {"NodeTag5": 5, "NodeTag5Z": 1.0, "NodeTag7X": 1.0},
        ),
    ],
)
def test_flat_element_records(rv, ops, build, keys, some):
    build(ops)
    coords, records = rv.getModelElementData_df()
    assert list(records) == [1] and list(records[1]) == keys
    assert records[1]["eleType"] == ops.eleType(1)
    assert {k: records[1][k] for k in some} == some


def test_model_data_of_an_empty_domain(rv, ops):
    assert rv.getModelNodeData() == {"NodeTags": [], "NodeCoords": {}}
    assert rv.getModelElementData() == {
        "EleTags": [],
        "NodeTags": {},
        "SectionLocation": {},
        "SectionWeight": {},
        "LocalAxes": {},
    }
    assert rv.getModelElementData_df() == [{}, {}]


def test_model_data_queries_and_answers(rv, fake_ops):
    node_tags, ele_tags = [1, 2, 3, 4, 5], [7]
    fake_ops.answers.update(
        getNodeTags=node_tags,
        getEleTags=ele_tags,
        nodeCoord=lambda t: [float(t), 0.0, 0.0, 1.0],
        eleNodes=lambda t: [5, 4, 3, 2, 1],
        eleType=lambda t: "Odd",
        eleResponse=lambda t, name: [name],
    )
    nodes = rv.getModelNodeData(fake_ops.path)
    assert nodes["NodeTags"] is node_tags
    assert fake_ops.names() == ["getNodeTags"] + ["nodeCoord"] * 5

    fake_ops.log.clear()
    elements = rv.getModelElementData(fake_ops.path)
    assert elements["EleTags"] is ele_tags
    assert fake_ops.log == [
        ("getEleTags", ()),
        ("eleNodes", (7,)),
        ("sectionLocation", (7,)),
        ("sectionWeight", (7,)),
        ("eleResponse", (7, "xaxis")),
        ("eleResponse", (7, "yaxis")),
        ("eleResponse", (7, "zaxis")),
    ]

    fake_ops.log.clear()
    coords, records = rv.getModelElementData_df(fake_ops.path)
    # Coordinates are asked once per node, in the first pass only.
    assert fake_ops.names() == ["getNodeTags"] + ["nodeCoord"] * 5 + [
        "getEleTags",
        "eleNodes",
        "eleType",
    ]
    # Five nodes of four coordinates: the fifth node and the fourth coordinate are labelled by
    # position.
    assert list(records[7])[-5:] == ["NodeTag5", "NodeTag5X", "NodeTag5Y", "NodeTag5Z", "NodeTag54"]
    assert (
        records[7]["NodeTagI"] == 5
        and records[7]["NodeTagIX"] == 5.0
        and records[7]["NodeTagI4"] == 1.0
    )


# ---- section deformations ------------------------------------------------------------------------


def test_section_deformations_of_a_force_based_cantilever(rv, ops):
    build_cantilever_beam(ops, element="forceBeamColumn")
    from query_fixtures import load_cantilever_beam

    load_cantilever_beam(ops)
    P, L, E, I = (CANTILEVER_BEAM[k] for k in ("P", "L", "E", "Iz"))
    out = rv.getAllElementResponse_AllSectionDefo()
    points = out[1]
    assert list(out) == [1] and list(points) == [1, 2, 3, 4, 5]
    for n, point in points.items():
        assert list(point) == ["deformation", "weight", "location"]
        x = point["location"]
        # Curvature of a tip-loaded cantilever beam: P (L - x) / EI; no axial strain.
        assert point["deformation"] == pytest.approx(
            [0.0, P * (L - x) / (E * I)], rel=1e-9, abs=1e-15
        )
    weights = [p["weight"] for p in points.values()]
    assert math.fsum(weights) == pytest.approx(L, rel=1e-9)
    # OpenSees' Lobatto constants carry about ten digits.
    assert [p["location"] / L for p in points.values()] == pytest.approx(
        rv.getIntegrationGaussLobattoQuadratureLocs(5), abs=1e-9
    )
    assert [w / L for w in weights] == pytest.approx(
        rv.getIntegrationGaussLobattoQuadratureWts(5), abs=1e-9
    )


def test_section_deformations_of_elements_without_sections(rv, cantilever_beam):
    assert rv.getAllElementResponse_AllSectionDefo() == {1: {}}


def test_section_deformation_queries(rv, fake_ops):
    # 1: sections 1-2, nothing at 3 (but something at 4); 2: three nodes; 3: never empty; 4: none at
    # all; 5: section 1, then None for section 2, which ends its points as an empty answer does.
    nodes = {1: [1, 2], 2: [1, 2, 3], 3: [3, 4], 4: [4, 5], 5: [5, 6]}
    answers = {
        1: {1: [0.1], 2: [0.2], 3: [], 4: [0.4]},
        3: {},
        4: {1: []},
        5: {1: [0.5], 2: None, 3: [0.7]},
    }
    fake_ops.answers.update(
        getEleTags=[1, 2, 3, 4, 5],
        eleNodes=lambda t: nodes[t],
        eleResponse=lambda t, what, n, q: answers[t].get(n, [float(n)]),
        sectionWeight=lambda t, n: 10 * n,
        sectionLocation=lambda t, n: 100 * n,
    )

    out = rv.getAllElementResponse_AllSectionDefo(fake_ops.path)

    assert list(out) == [1, 3, 4, 5] and out[4] == {}
    assert out[5] == {1: {"deformation": [0.5], "weight": 10, "location": 100}}
    assert out[1] == {
        1: {"deformation": [0.1], "weight": 10, "location": 100},
        2: {"deformation": [0.2], "weight": 20, "location": 200},
    }
    assert list(out[3]) == list(range(1, 12))

    def per_point(t, n):
        return [
            ("eleResponse", (t, "section", n, "deformation")),
            ("sectionWeight", (t, n)),
            ("sectionLocation", (t, n)),
        ]

    assert fake_ops.log == (
        [("getEleTags", ()), ("eleNodes", (1,))]
        + per_point(1, 1)
        + per_point(1, 2)
        + [
            ("eleResponse", (1, "section", 3, "deformation")),
            ("eleNodes", (2,)),
            ("eleNodes", (3,)),
        ]
        + [q for n in range(1, 12) for q in per_point(3, n)]
        + [("eleNodes", (4,)), ("eleResponse", (4, "section", 1, "deformation"))]
        + [("eleNodes", (5,))]
        + per_point(5, 1)
        + [("eleResponse", (5, "section", 2, "deformation"))]
    )


# ---- eigen periods -------------------------------------------------------------------------------


def test_cantilever_periods(rv, ops, capsys):
    m = 2.0
    build_cantilever_beam(ops, mass=m)
    L, E, A, I = (CANTILEVER_BEAM[k] for k in ("L", "E", "A", "Iz"))
    bending, axial = (
        2 * math.pi * math.sqrt(m * L**3 / (3 * E * I)),
        2 * math.pi * math.sqrt(m * L / (E * A)),
    )

    periods = rv.GetPeriods(1)
    assert list(periods) == [1] and periods[1] == pytest.approx(bending, rel=1e-8)
    assert capsys.readouterr().out == f"Mode 1 T= {round(periods[1], 4)}sec\n"

    # One eigen analysis after another on a model without analysis objects, which this OpenSees
    # refuses until they are wiped; and two modes of the two degrees of freedom with mass, which the
    # default solver cannot find: the full solver gives the same two.
    for full in (True, False):
        periods = rv.GetPeriods(2, fullGenLapack=full)
        assert list(periods) == [1, 2]
        assert periods[1] == pytest.approx(bending, rel=1e-8) and periods[2] == pytest.approx(
            axial, rel=1e-8
        )


def test_spring_chain_periods(rv, ops, monkeypatch):
    build_spring_chain(ops)
    expected = {
        j: 2 * math.pi / math.sqrt(4 * math.sin((2 * j - 1) * math.pi / 18) ** 2) for j in (1, 2, 3)
    }
    periods = rv.GetPeriods(3, False)
    assert list(periods) == [1, 2, 3] and list(periods.values()) == pytest.approx(
        list(expected.values()), rel=1e-10
    )
    assert periods[2] == pytest.approx(2 * math.pi, rel=1e-12)  # lambda 2 is exactly 1
    ops.wipeAnalysis()
    # the solver varies in the last bits
    assert rv.getPeriods(3, printSwitch=False) == pytest.approx(periods, rel=1e-12)

    calls = []
    monkeypatch.setattr(
        rv, "GetPeriods", lambda *args, **kwargs: calls.append((args, kwargs)) or "replaced"
    )
    assert rv.getPeriods(3) == "replaced" and calls == [((3, True, ""), {})]


def chain_eigenvalue(j, n=4):
    """Eigenvalue j of build_spring_chain's chain of n unit masses on unit springs."""
    return 4 * math.sin((2 * j - 1) * math.pi / (2 * (2 * n + 1))) ** 2


def opensees_said(capsys):
    """What OpenSees wrote on stderr, but for the full solver's advice to use the default one."""
    advice = (
        "WARNING - the 'fullGenLapack' eigen solver is VERY "
        "SLOW. Consider using the default eigen solver."
    )
    return capsys.readouterr().err.replace(advice, "").strip()


ANALYSIS_PARTS = [
    ("constraints", "Plain"),
    ("numberer", "RCM"),
    ("system", "BandGen"),
    ("test", "NormDispIncr", 1e-6, 7, 0),
    ("algorithm", "Newton"),
    ("integrator", "Newmark", 0.5, 0.25),
]


@pytest.mark.parametrize(
    "setup", ["no analysis objects", "analysis parts without an analysis", "a transient analysis"]
)
def test_eigen_after_eigen_keeps_the_callers_analysis_objects(rv, ops, capsys, setup):
    # Without an analysis of the caller's, this OpenSees refused every eigen analysis after the
    # first ("See stderr output"): GetPeriods(1) then ApplyDamping(0.05) failed.
    build_spring_chain(ops)
    parts = ANALYSIS_PARTS + (
        [("analysis", "Transient")] if setup == "a transient analysis" else []
    )
    for command, *args in parts if setup != "no analysis objects" else []:
        getattr(ops, command)(*args)
    lam = [chain_eigenvalue(j) for j in (1, 2, 3)]
    assert rv.GetPeriods(1, False) == pytest.approx({1: 2 * math.pi / math.sqrt(lam[0])}, rel=1e-10)
    alpha, _, beta, _ = rv.ApplyDamping(0.05)
    for omega in (math.sqrt(lam[0]), math.sqrt(lam[2])):
        assert alpha / (2 * omega) + beta * omega / 2 == pytest.approx(0.05, rel=1e-10)
    for full in (False, True, False):
        periods = rv.GetPeriods(3, False, "", full)
        assert list(periods.values()) == pytest.approx(
            [2 * math.pi / math.sqrt(v) for v in lam], rel=1e-10
        )
    assert opensees_said(capsys) == ""  # no refusal, said or hidden
    if setup != "no analysis objects":
        if setup != "a transient analysis":
            ops.analysis("Transient")
        assert ops.analyze(1, 0.01) == 0 and len(ops.testNorm()) == 7  # the caller's own test


def portal_with_floor_masses(ops):
    """The earthquake portal's layout: columns 1-3 and 2-4, beam 3-4, masses in x and y at 3 and 4
    (four degrees of freedom with mass, twelve free)."""
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 20.0, 0.0), (3, 0.0, 10.0), (4, 20.0, 10.0)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(2, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 3), (2, 2, 4), (3, 3, 4)]:
        ops.element("elasticBeamColumn", tag, i, j, 10.0, 1000.0, 2.0, 1)
    ops.mass(3, 1.0, 1.0, 0.0)
    ops.mass(4, 1.0, 1.0, 0.0)


def test_where_the_default_solver_cannot_the_full_one_does(rv, ops, capsys):
    # The default solver finds about half as many modes as there are degrees of freedom with mass,
    # and none of one degree of freedom: each of these said "See stderr output".
    build_spring_chain(ops, n=1)  # one unit mass on a unit spring: a single degree of freedom
    assert rv.GetPeriods(1, False) == pytest.approx({1: 2 * math.pi}, rel=1e-12)
    assert rv.ApplyDamping(0.05, 1, 1, 1.0, 0.0, 0.0) == pytest.approx(
        (2 * 0.05, 0.0, 0.0, 0.0), rel=1e-12
    )
    ops.wipe()
    portal_with_floor_masses(ops)
    lam = ops.eigen("-fullGenLapack", 4)
    alpha, _, beta, _ = rv.ApplyDamping(0.05)  # modes 1 and 3
    for omega in (math.sqrt(lam[0]), math.sqrt(lam[2])):
        assert alpha / (2 * omega) + beta * omega / 2 == pytest.approx(0.05, rel=1e-10)
    assert opensees_said(capsys) == ""


@pytest.mark.parametrize(
    "call, words",
    [
        # Modes 5 and 6 came back as periods of 4.7e-154 s.
        (
            lambda rv: rv.GetPeriods(6, False, "", True),
            "Neigen = 6 modes, but only 4 degrees of freedom of the model carry mass",
        ),
        (
            lambda rv: rv.GetPeriods(5),
            "Neigen = 5 modes, but only 4 degrees of freedom of the model carry mass",
        ),
        (
            lambda rv: rv.ApplyDamping(0.05, 1, 6),
            "nEigenJ = 6 modes, but only 4 degrees of freedom of the model carry mass",
        ),
    ],
)
def test_modes_beyond_the_degrees_of_freedom_with_mass_are_refused(rv, ops, call, words):
    portal_with_floor_masses(ops)
    with pytest.raises(
        ValueError,
        match="^" + words + ": an eigen analysis finds one mode per degree of freedom with mass$",
    ):
        call(rv)
    assert ops.getNodeTags() == [1, 2, 3, 4]


def test_a_model_too_large_for_the_full_solver_is_told_in_words(rv, ops):
    ops.model("basic", "-ndm", 1, "-ndf", 1)
    ops.node(0, 0.0)
    ops.fix(0, 1)
    ops.uniaxialMaterial("Elastic", 1, 1.0)
    for i in range(1, 701):  # 700 free degrees of freedom, two of them with mass
        ops.node(i, 0.0)
        ops.element("zeroLength", i, i - 1, i, "-mat", 1, "-dir", 1)
    ops.mass(350, 1.0)
    ops.mass(700, 1.0)
    assert len(rv.GetPeriods(1, False)) == 1
    with pytest.raises(
        ValueError,
        match=(
            r"^Neigen = 2: the default eigen solver cannot find that many modes of this model .* "
            r"not tried on more than 600 free degrees of freedom \(the model has 700\); ask for "
            r"fewer modes$"
        ),
    ):
        rv.GetPeriods(2, False)


# The queries of the eigen guard answered for one free node of masses `masses`, no element.
EIGEN_MODEL = """
import sys

masses = [1.0]


class OpenSeesError(Exception):
    pass


def getNodeTags():
    return [1]


def nodeMass(tag):
    return list(masses)


def getFixedNodes():
    return []


def getConstrainedNodes():
    return []


def getEleTags():
    return []


def systemSize():
    return 0
"""

REFUSING_EIGEN = (
    EIGEN_MODEL
    + """

def eigen(*args):
    print("WARNING the solver could not factor the matrix", file=sys.stderr)
    raise OpenSeesError("See stderr output")
"""
)


def test_a_refused_eigen_analysis_says_what_opensees_said(rv, opensees_from_source, capsys):
    fake = opensees_from_source(REFUSING_EIGEN)
    with pytest.raises(fake.OpenSeesError) as info:
        rv.GetPeriods(1, False, fake.path)
    assert str(info.value) == (
        "the eigen analysis of Neigen = 1 modes failed: "
        "WARNING the solver could not factor the matrix"
    )
    assert capsys.readouterr().err == ""


# A model of three free degrees of freedom with mass whose default solver answers, per number of
# modes asked, `answers[n]` = (values, whether it says it stopped at its iteration limit), as
# OpenSees' ARPACK does on two equal eigenvalues, or refuses for values None; the full solver
# answers `full`.
FAILING_EIGEN = (
    EIGEN_MODEL
    + """
masses = [1.0, 1.0, 1.0]
log = []
answers = {}
full = []


def eigen(*args):
    log.append(("eigen", args))
    if args[0] == "-fullGenLapack":
        return list(full)
    values, limit = answers[args[0]]
    if limit:
        print("ArpackSolver::Maximum number of iteration reached.", file=sys.stderr)
    if values is None:
        print("ArpackSolver::Error with _saupd info = -9999", file=sys.stderr)
        raise OpenSeesError("See stderr output")
    return list(values)


def rayleigh(*args):
    log.append(("rayleigh", args))
"""
)

GARBAGE = [([6.9e-310], True), ([0.0], True), ([0.0], False), ([math.nan], False)]


@pytest.mark.parametrize("answer", GARBAGE, ids=["tiny", "zero", "zero unsaid", "nan"])
@pytest.mark.parametrize(
    "call, name",
    [
        (lambda rv, path: rv.GetPeriods(1, True, path), "Neigen"),
        (lambda rv, path: rv.getPeriods(1, True, path), "Neigen"),
        (lambda rv, path: rv.ApplyDamping(0.05, 1, 1, OpenSeesPyPath=path), "nEigenJ"),
    ],
    ids=["GetPeriods", "getPeriods", "ApplyDamping"],
)
def test_an_eigen_solve_that_keeps_failing_is_refused(
    rv, opensees_from_source, capsys, answer, call, name
):
    # GetPeriods(1) answered {1: 2.39e+155}, or "Mode 1 Negative Eigenvalue 0.0" and {};
    # ApplyDamping issued rayleigh with betaK 1.9e153, or raised a bare ZeroDivisionError.
    fake = opensees_from_source(FAILING_EIGEN)
    fake.answers.update({n: answer for n in (1, 2, 3)})
    with pytest.raises(RuntimeError) as info:
        call(rv, fake.path)
    gave = repr(answer[0]) + (", stopped at its iteration limit" if answer[1] else "")
    assert str(info.value) == (
        f"the eigen analysis of {name} = 1 modes failed: OpenSees' default solver gave nothing "
        f"that can be trusted (eigen(1): {gave}; eigen(2): {gave}; eigen(3): {gave}); ask for "
        f"more modes than {name} = 1: the first ones come out the same"
    )
    # The same solver asked again for one and two more modes, never the full one; no damping.
    assert fake.log == [("eigen", (1,)), ("eigen", (2,)), ("eigen", (3,))]
    assert capsys.readouterr() == ("", "")


@pytest.mark.parametrize(
    "answers, periods, lines",
    [
        # The first clean repeat stands, cut to the modes asked.
        ({2: ([400.0, 100.0], False)}, {1: 2 * math.pi / 20}, ["Mode 1 T= 0.3142sec"]),
        ({2: ([0.0, 4.0], True), 3: ([100.0, 200.0, 9.0], False)}, {1: math.pi / 5}, None),
        # Refused by the solver, then clean.
        ({2: (None, False), 3: ([100.0, 200.0, 400.0], False)}, {1: math.pi / 5}, None),
        # A negative eigenvalue of a clean repeat is the model's own, as said.
        ({2: ([-4.0, 100.0], False)}, {}, ["Mode 1 Negative Eigenvalue -4.0"]),
    ],
)
def test_a_failed_eigen_solve_is_repeated_with_more_modes(
    rv, opensees_from_source, capsys, answers, periods, lines
):
    fake = opensees_from_source(FAILING_EIGEN)
    fake.answers.update({1: ([6.9e-310], True), **answers})
    assert rv.GetPeriods(1, True, fake.path) == pytest.approx(periods, rel=1e-15)
    out, err = capsys.readouterr()
    assert out.splitlines() == (lines or [f"Mode 1 T= {round(periods[1], 4)}sec"]) and err == ""
    assert fake.log == [("eigen", (n,)) for n in range(1, len(answers) + 2)]


def test_damping_at_a_mode_of_zero_frequency_is_refused(rv, opensees_from_source):
    # An eigenvalue of exactly 0, from the full solver where the default one refused, was divided
    # by: a bare ZeroDivisionError.
    fake = opensees_from_source(FAILING_EIGEN)
    fake.answers[1] = (None, False)
    fake.full[:] = [0.0]
    with pytest.raises(
        ValueError,
        match=r"^mode 1 has the eigenvalue 0\.0, a frequency of 0, at which no damping ratio "
        r"can be set$",
    ):
        rv.ApplyDamping(0.05, 1, 1, OpenSeesPyPath=fake.path)
    assert fake.log == [("eigen", (1,)), ("eigen", ("-fullGenLapack", 1))]


# A symmetric 3-D building: elastic columns and beams, one 240-in bay each way, stories 144 in
# high, a rigid floor per story with its mass in X and Y and its rotational mass on its centre
# node, so the X and Y periods are equal. Asked for one mode in a fresh process, OpenSees' default
# solver stops at its iteration limit on the two-story and three-story ones and answers 0.0 or
# 6.9e-310 (3.7.1.2 and 3.8.0.0 alike); the one-story one it solves.
SYMMETRIC_BUILDING = """
import json
import openseespy.opensees as ops
import RirevaziroVa as rv

def building(stories):
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    B, H, E, G, A = 240.0, 144.0, 29000.0, 11200.0, 50.0
    corners = [(0.0, 0.0), (B, 0.0), (B, B), (0.0, B)]
    for k, (x, y) in enumerate(corners, 1):
        ops.node(k, x, y, 0.0)
        ops.fix(k, 1, 1, 1, 1, 1, 1)
    ops.geomTransf("Linear", 1, 1.0, 0.0, 0.0)
    ops.geomTransf("Linear", 2, 0.0, 0.0, 1.0)
    tag = 0
    for s in range(1, stories + 1):
        for k, (x, y) in enumerate(corners, 1):
            ops.node(10 * s + k, x, y, s * H)
        centre = 10 * s + 9
        ops.node(centre, B / 2, B / 2, s * H)
        ops.fix(centre, 0, 0, 1, 1, 1, 0)
        ops.mass(centre, 1.0, 1.0, 0.0, 0.0, 0.0, B * B / 6)
        ops.rigidDiaphragm(3, centre, *[10 * s + k for k in range(1, 5)])
        for k in range(1, 5):
            tag += 1
            below = 10 * (s - 1) + k if s > 1 else k
            ops.element("elasticBeamColumn", tag, below, 10 * s + k, A, E, G, 50.0, 500.0, 500.0, 1)
        for k in range(1, 5):
            tag += 1
            ops.element(
                "elasticBeamColumn", tag, 10 * s + k, 10 * s + k % 4 + 1, A, E, G, 100.0, 1000.0,
                1000.0, 2,
            )
"""


@pytest.mark.parametrize("stories", [1, 2, 3])
def test_periods_and_damping_of_a_symmetric_building(run_python, stories):
    # GetPeriods(1) answered {1: 2.39e+155}, or "Mode 1 Negative Eigenvalue 0.0" and {};
    # ApplyDamping(0.05, 1, 1) issued rayleigh with betaK 1.9e153, or raised ZeroDivisionError.
    # Each call is the first eigen analysis of a process of its own: what ran before decides.
    calls = {
        "periods": "[rv.GetPeriods(1, False)[1], rv.GetPeriods(2, False)[1]]",
        "damping": "[rv.ApplyDamping(0.05, 1, 1), rv.GetPeriods(2, False)[1]]",
    }
    got = {}
    for name, call in calls.items():
        done = run_python(SYMMETRIC_BUILDING + f"building({stories})\nprint(json.dumps({call}))")
        assert done.returncode == 0 and "iteration" not in done.stderr, done.stderr[-2000:]
        got[name] = json.loads(done.stdout.splitlines()[-1])
    one, two = got["periods"]
    assert one == pytest.approx(two, rel=1e-4)
    (alpha, _, beta, _), period = got["damping"]
    omega = 2 * math.pi / period
    assert alpha / (2 * omega) + beta * omega / 2 == pytest.approx(0.05, rel=1e-4)


# The building of the periods, damping and earthquake road: stories 3.2 high, four elastic columns
# on a 6 x 6 grid and elastic beams, a rigid floor per story to a centre node that carries the
# floor's mass, 40 in X and Y and f * 40 * 6**2 in rotation: the X and Y periods are equal, the
# torsion period close to them. `handler` gives it the caller's own transient analysis with that
# constraint handler. outcome(call) is what a call gave, or its error's type and text; a child
# prints its findings as JSON on its last line.
RIGID_FLOORS = """
import io, json, math, sys
import openseespy.opensees as ops
import RirevaziroVa as rv

def building(stories, f, handler=None):
    ops.model("basic", "-ndm", 3, "-ndf", 6)
    A, E, G, J, I, H, B = 0.16, 3.0e7, 1.25e7, 3.6e-3, 2.13e-3, 3.2, 6.0
    corners = [(0.0, 0.0), (B, 0.0), (B, B), (0.0, B)]
    for k, (x, y) in enumerate(corners, 1):
        ops.node(k, x, y, 0.0)
        ops.fix(k, 1, 1, 1, 1, 1, 1)
    ops.geomTransf("Linear", 1, 0.0, 1.0, 0.0)
    ops.geomTransf("Linear", 2, 0.0, 0.0, 1.0)
    tag = 0
    for s in range(1, stories + 1):
        for k, (x, y) in enumerate(corners, 1):
            ops.node(10 * s + k, x, y, s * H)
        centre = 10 * s + 9
        ops.node(centre, B / 2, B / 2, s * H)
        ops.fix(centre, 0, 0, 1, 1, 1, 0)
        ops.mass(centre, 40.0, 40.0, 0.0, 0.0, 0.0, f * 40.0 * B * B)
        ops.rigidDiaphragm(3, centre, *[10 * s + k for k in range(1, 5)])
        for k in range(1, 5):
            tag += 1
            below = 10 * (s - 1) + k if s > 1 else k
            ops.element("elasticBeamColumn", tag, below, 10 * s + k, A, E, G, J, I, I, 1)
            tag += 1
            ops.element(
                "elasticBeamColumn", tag, 10 * s + k, 10 * s + k % 4 + 1, A, E, G, J, I, I, 2
            )
    if handler is not None:
        ops.constraints(*{"Penalty": ["Penalty", 1e12, 1e12]}.get(handler, [handler]))
        ops.numberer("RCM")
        ops.system("UmfPack")
        ops.test("NormDispIncr", 1e-8, 10)
        ops.algorithm("Newton")
        ops.integrator("Newmark", 0.5, 0.25)
        ops.analysis("Transient")

def outcome(call):
    try:
        got = call()
    except Exception as e:
        return [type(e).__name__, str(e)]
    return ["periods", list(got.items())] if isinstance(got, dict) else ["damping", list(got)]

def without_handler(modes):
    # OpenSees' full solver, under its own analysis, which condenses the constraints out.
    ops.wipeAnalysis()
    return [2 * math.pi / math.sqrt(v) for v in ops.eigen("-fullGenLapack", modes)]
"""


def rayleigh(periods, i, j, ratio=0.05):
    """(alphaM, betaKcurr, betaKcomm, betaKinit) of ApplyDamping's defaults from the periods of
    modes i and j (one mode when they are equal)."""
    wi, wj = (2 * math.pi / periods[k - 1] for k in (i, j))
    if i == j:
        return (ratio * wi, 0.0, ratio / wi, 0.0)  # each of the two terms half of 2 * ratio
    return (2 * ratio * wi * wj / (wi + wj), 0.0, 2 * ratio / (wi + wj), 0.0)


@pytest.mark.parametrize("neigen", [1, 2, 3, 4])
@pytest.mark.parametrize("f", [1 / 6, 0.35, 0.5], ids=["f=1/6", "f=0.35", "f=0.5"])
@pytest.mark.parametrize("stories", [1, 2, 3])
def test_equal_modes_are_never_left_out(run_python, stories, f, neigen):
    # Two stories, f = 0.5: GetPeriods(2) gave {1: 0.33978, 2: 0.30900}, the second of the two
    # equal sway modes left out and the torsion mode in its place (f = 0.35: 0.25852 for 0.33978),
    # and ApplyDamping(0.05, 1, 2) anchored the damping there, with no word. Each case is the first
    # eigen analysis of a process of its own: what ran before decides what the solver does.
    done = run_python(
        RIGID_FLOORS
        + f"""
building({stories}, {f!r})
periods = outcome(lambda: rv.GetPeriods({neigen}, False))
damping = outcome(lambda: rv.ApplyDamping(0.05, 1, {neigen}))
print(json.dumps([periods, damping, without_handler({min(neigen, 3 * stories)})]))
"""
    )
    assert done.returncode == 0, done.stderr[-2000:]
    periods, damping, full = json.loads(done.stdout.splitlines()[-1])
    if neigen > 3 * stories:  # three degrees of freedom with mass per story
        words = f"= {neigen} modes, but only {3 * stories} degrees of freedom of the model carry"
        assert periods[0] == damping[0] == "ValueError" and words in periods[1] + damping[1]
        return
    assert periods[0] == "periods" and [k for k, _ in periods[1]] == list(range(1, neigen + 1))
    assert [t for _, t in periods[1]] == pytest.approx(full, rel=1e-6)
    assert damping == ["damping", pytest.approx(rayleigh(full, 1, neigen), rel=1e-6)]


@pytest.mark.parametrize(
    "handler",
    [
        None,
        "Transformation",
        "Penalty",
        "Plain",
        pytest.param(
            "Lagrange",
            marks=pytest.mark.skipif(
                OPENSEES < (3, 8),
                reason="openseespy 3.7 ends the process (see the test of OpenSees' last words)",
            ),
        ),
    ],
)
@pytest.mark.parametrize("stories", [1, 2])
def test_periods_under_the_callers_constraint_handler(run_python, stories, handler):
    # Under the caller's own "Penalty" analysis, two stories: GetPeriods(4) returned 6.28319 four
    # times (eigenvalues of 1.0: the full solver's answer of the penalty springs) and
    # ApplyDamping(0.05, 1, 4) returned (0.05, 0, 0.05, 0); under "Lagrange" (3.8) GetPeriods(4)
    # returned {} and ApplyDamping raised "math domain error"; "Plain" leaves the rigid floors
    # out. Each period is the model's (the Transformation handler's answer) or the call is
    # refused; modes beyond the degrees of freedom with mass are refused as ever. Lagrange's some
    # 150,000 warning lines per solve stay in the child's own stderr buffer.
    done = run_python(
        RIGID_FLOORS
        + f"""
building({stories}, 0.5, {handler!r})
sys.stderr = io.StringIO()
calls = {{
    n: [
        outcome(lambda: rv.GetPeriods(n, False)),
        outcome(lambda: rv.GetPeriods(n, False, "", True)),
        outcome(lambda: rv.ApplyDamping(0.05, 1, n)),
    ]
    for n in range(1, 7)
}}
sys.stderr = sys.__stderr__
print(json.dumps([calls, without_handler({3 * stories})]))
"""
    )
    assert done.returncode == 0, done.stderr[-2000:]
    calls, full = json.loads(done.stdout.splitlines()[-1])
    rel = 1e-5 if handler == "Penalty" else 1e-6  # the stiff springs shift a few millionths
    condensed = handler in (None, "Transformation")
    for n, got in calls.items():
        n = int(n)
        for kind, value in got:
            if kind == "periods":
                assert [t for _, t in value] == pytest.approx(full[:n], rel=rel)
            elif kind == "damping":
                assert value == pytest.approx(rayleigh(full, 1, n), rel=rel)
            elif kind == "ValueError" and n > 3 * stories:
                assert "degrees of freedom of the model carry mass" in value
            else:
                assert kind == "RuntimeError" and not condensed, (n, kind, value)
                for words in (
                    "constraint handler",
                    'constraints("Transformation")',
                    "wipeAnalysis",
                ):
                    assert words in value
        # Under a handler that condenses the constraints every mode with mass comes out; under
        # one that keeps them, the first mode from the first solve of the process.
        kinds = [kind for kind, _ in got]
        if condensed and n <= 3 * stories:
            assert kinds == ["periods", "periods", "damping"], (n, got)
        elif n == 1 and handler != "Plain":
            assert kinds[0] == "periods", (n, got)


def test_a_mode_of_the_penalty_handlers_own_is_no_period(run_python):
    # A mass on a spring under the caller's own "Penalty" analysis. The penalty on the fixed end
    # adds as much mass as stiffness there, a mode of eigenvalue 1.0 that moves next to none of
    # the model's mass, and OpenSees' default solver answers it as the first: GetPeriods(1) gave
    # {1: 6.2832} (the spring's period is 0.6283) and ApplyDamping(0.05, 1, 1) anchored the
    # damping there.
    done = run_python(
        RIGID_FLOORS
        + """
ops.model("basic", "-ndm", 1, "-ndf", 1)
ops.node(1, 0.0)
ops.node(2, 0.0)
ops.fix(1, 1)
ops.mass(2, 1.0)
ops.uniaxialMaterial("Elastic", 1, 100.0)
ops.element("zeroLength", 1, 1, 2, "-mat", 1, "-dir", 1)
ops.constraints("Penalty", 1e12, 1e12)
for command, *args in [("numberer", "Plain"), ("system", "BandGen"), ("algorithm", "Linear"),
                       ("test", "NormDispIncr", 1e-8, 10), ("integrator", "Newmark", 0.5, 0.25),
                       ("analysis", "Transient")]:
    getattr(ops, command)(*args)
calls = [outcome(lambda: rv.GetPeriods(1, False)), outcome(lambda: rv.ApplyDamping(0.05, 1, 1))]
print(json.dumps([calls, ops.eigen(1)]))
"""
    )
    assert done.returncode == 0, done.stderr[-2000:]
    calls, plain = json.loads(done.stdout.splitlines()[-1])
    assert plain == [pytest.approx(1.0)]  # what plain openseespy answers
    for name, (kind, text) in zip(["Neigen", "nEigenJ"], calls):
        assert kind == "RuntimeError"
        assert text.startswith(
            f"the eigen analysis of {name} = 1 modes cannot be trusted: the model's nodal masses "
            "carry 1e-12 of mode 1 (eigenvalue 0.99999"
        )
        assert text.endswith(
            "OpenSees' default solver solves under the constraint handler of the analysis, which "
            "keeps the constraints in the system (2 equations for the model's 1 degrees of freedom "
            'that are neither fixed nor constrained) where "Transformation" condenses them out: '
            "modes of the handler's own come among the model's; give your analysis "
            'ops.constraints("Transformation"), or call ops.wipeAnalysis() before this call'
        )


@pytest.mark.skipif(
    OPENSEES >= (3, 8), reason="openseespy 3.8 builds the Lagrange handler of rigid floors"
)
def test_opensees_last_words_reach_stderr_when_it_ends_the_process(run_python):
    # On 3.7 OpenSees ends the process (exit status 255) when it sets up the Lagrange handler of a
    # model with rigid floors, after a warning. The module captures OpenSees' words around the
    # solve, and the process ended before it read them: GetPeriods(1) ended it with nothing said.
    done = run_python(
        RIGID_FLOORS + "building(2, 0.5, 'Lagrange')\nrv.GetPeriods(1)\nprint('returned')"
    )
    assert done.returncode != 0 and "returned" not in done.stdout
    assert (
        "WARNING LagrangeMP_FE::LagrangeMP_FE() - ConstrainedDOFs size != Lagrange size"
        in done.stderr
    )


# The eigen guard's model whose command `ends_in` writes its last words and then ends the process
# through the C library's exit, as OpenSees does.
ENDING_OPENSEES = (
    EIGEN_MODEL
    + """
import ctypes


def _end(name):
    print(f"WARNING {name}: the last words", file=sys.stderr)
    ctypes.CDLL(None).exit(3)


def systemSize():
    if ends_in == "systemSize":
        _end("systemSize")
    return 0


def eigen(*args):
    if ends_in == "eigen":
        _end("eigen")
    return [100.0]
"""
)


@pytest.mark.parametrize("command", ["systemSize", "eigen"])
def test_what_a_captured_command_said_reaches_stderr_when_it_ends_the_process(
    run_python, tmp_path, command
):
    # Every command whose words the module captures (here the eigen analysis, and the query of
    # the system's size, whose refusal is an answer) ended the process with those words unsaid.
    (tmp_path / "opensees.py").write_text(ENDING_OPENSEES + f"\nends_in = {command!r}\n")
    done = run_python(
        f"""
        import RirevaziroVa as rv
        rv.GetPeriods(1, False, {str(tmp_path)!r})
        print("returned")
        """
    )
    assert (done.returncode, done.stdout, done.stderr) == (
        3,
        "",
        f"WARNING {command}: the last words\n",
    )


def test_ctrl_c_during_an_eigen_analysis_is_raised_by_the_call(run_python):
    # OpenSees' eigen cannot be stopped. A call that returned with the signal still pending left
    # the KeyboardInterrupt to the caller's next line, which may be the exit of the `with`: then
    # sys.stdout is never restored and every later print is lost. The call raises it itself.
    done = run_python(
        """
        import contextlib, io, os, signal, subprocess, sys, time
        # a child may start with SIGINT ignored
        signal.signal(signal.SIGINT, signal.default_int_handler)
        import openseespy.opensees as ops
        import RirevaziroVa as rv

        ops.model("basic", "-ndm", 1, "-ndf", 1)
        ops.uniaxialMaterial("Elastic", 1, 1.0)
        ops.node(0, 0.0)
        ops.fix(0, 1)
        for i in range(1, 2001):
            ops.node(i, 0.0)
            ops.mass(i, 1.0)
            ops.element("zeroLength", i, i - 1, i, "-mat", 1, "-dir", 1)
        real = sys.stdout
        # The interpreter's lock is OpenSees' while it solves: a thread of this process could not
        # send the signal before the solve ends.
        sender = subprocess.Popen(["sh", "-c", f"sleep 0.8; kill -INT {os.getpid()}"])
        start = time.monotonic()
        caught = "not at all"
        try:
            with contextlib.redirect_stdout(io.StringIO()):
                try:
                    rv.GetPeriods(200)
                except KeyboardInterrupt:
                    caught = "by the call"
                    took = time.monotonic() - start
        except KeyboardInterrupt:
            caught = "after the call"
        sender.wait()
        for _ in range(10**6):  # no second KeyboardInterrupt
            pass
        print(caught, sys.stdout is real, took > 0.8)
        try:
            ops.systemSize()  # the call's clean-up: no analysis objects left behind
        except ops.OpenSeesError:
            print("clean")
        """,
        timeout=60,
    )
    assert done.stdout.splitlines() == ["by the call True True", "clean"], done.stderr[-2000:]
    assert done.returncode == 0


@pytest.mark.parametrize(
    "eigen, print_switch, neigen, periods, lines, full",
    [
        (
            [100.0, -4e-5, 400.0],
            False,
            3,
            {1: 2 * math.pi / 10, 3: 2 * math.pi / 20},
            ["Mode 2 Negative Eigenvalue -0.0"],
            False,
        ),
        (
            [100.0, -4e-5, 400.0],
            True,
            3,
            {1: 2 * math.pi / 10, 3: 2 * math.pi / 20},
            ["Mode 1 T= 0.6283sec", "Mode 2 Negative Eigenvalue -0.0", "Mode 3 T= 0.3142sec"],
            False,
        ),
        # From the full solver: the default one answers exactly 0.0 only when it has failed.
        ([0.0], 1, 1, {}, ["Mode 1 Negative Eigenvalue 0.0"], True),
        ([4.0, -2.5, 9.0, 1.0], [], 2, {1: math.pi}, ["Mode 2 Negative Eigenvalue -2.5"], False),
    ],
)
def test_period_lines(rv, fake_ops, capsys, eigen, print_switch, neigen, periods, lines, full):
    answer_small_model(fake_ops, free=3)
    fake_ops.answers["eigen"] = eigen
    assert rv.GetPeriods(neigen, print_switch, fake_ops.path, full) == periods
    assert capsys.readouterr().out.splitlines() == lines
    assert [entry for entry in fake_ops.log if entry[0] == "eigen"] == [
        ("eigen", ("-fullGenLapack", neigen) if full else (neigen,))
    ]


def test_period_solver_choice_and_short_lists(rv, fake_ops, capsys):
    answer_small_model(fake_ops, free=3)
    rv.GetPeriods(1, False, fake_ops.path, "yes")
    rv.getPeriods(1, False, fake_ops.path)
    assert [entry for entry in fake_ops.log if entry[0] == "eigen"] == [
        ("eigen", ("-fullGenLapack", 1)),
        ("eigen", (1,)),
    ]
    with pytest.raises(IndexError):
        rv.GetPeriods(3, True, fake_ops.path)
    assert capsys.readouterr().out == "Mode 1 T= 0.6283sec\n"
    with pytest.raises(TypeError, match=r"^Neigen must be a whole number, not 1\.5: pass round"):
        rv.GetPeriods(1.5, True, fake_ops.path)


EIGEN_MODELS = """
import RirevaziroVa as rv, openseespy.opensees as ops

def portal(mass=None, fix_tops=False, link_top=False):
    # Two columns and a beam; bases fixed. mass: None, "nodal" or "fixed" (on the bases only).
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    for tag, x, y in [(1, 0.0, 0.0), (2, 0.0, 10.0), (3, 10.0, 10.0), (4, 10.0, 0.0)]:
        ops.node(tag, x, y)
    ops.fix(1, 1, 1, 1)
    ops.fix(4, 1, 1, 1)
    if fix_tops:
        ops.fix(2, 1, 1, 1)
        ops.fix(3, 1, 1, 1)
    if link_top:
        ops.equalDOF(1, 2, 1, 2, 3)
    ops.geomTransf("Linear", 1)
    for tag, i, j in [(1, 1, 2), (2, 4, 3), (3, 2, 3)]:
        ops.element("elasticBeamColumn", tag, i, j, 10.0, 1000.0, 2.0, 1)
    if mass == "nodal":
        ops.mass(2, 1.0, 1.0, 0.0)
        ops.mass(3, 1.0, 1.0, 0.0)
    if mass == "fixed":
        ops.mass(1, 1.0, 1.0, 1.0)
        ops.mass(4, 1.0, 1.0, 1.0)

def run(label, call):
    try:
        call()
        print(label, "returned")
    except Exception as e:
        print(label, type(e).__name__, str(e))
"""


@pytest.mark.parametrize(
    "scene, call, error, words",
    [
        (
            "ops.wipe()",
            "rv.GetPeriods(1, fullGenLapack=True)",
            "RuntimeError",
            "the model has no nodes",
        ),
        ("ops.wipe()", "rv.ApplyDamping(0.05)", "RuntimeError", "the model has no nodes"),
        (
            "portal('nodal', fix_tops=True)",
            "rv.GetPeriods(1, fullGenLapack=True)",
            "RuntimeError",
            "fixed or constrained",
        ),
        (
            "portal('nodal', fix_tops=True)",
            "rv.GetPeriods(1)",
            "RuntimeError",
            "fixed or constrained",
        ),
        (
            "portal('fixed', fix_tops=True)",
            "rv.ApplyDamping(0.05, 1, 1)",
            "RuntimeError",
            "fixed or constrained",
        ),
        (
            "portal('nodal', link_top=True); ops.fix(3, 1, 1, 1)",
            "rv.ApplyDamping(0.05, 1, 1)",
            "RuntimeError",
            "fixed or constrained",
        ),
        (
            "portal()",
            "rv.GetPeriods(1, fullGenLapack=True)",
            "RuntimeError",
            "the model has no mass",
        ),
        ("portal('fixed')", "rv.GetPeriods(1)", "RuntimeError", "the model has no mass"),
        ("portal()", "rv.ApplyDamping(0.05)", "RuntimeError", "the model has no mass"),
        (
            "portal('nodal')",
            "rv.GetPeriods(100, fullGenLapack=True)",
            "ValueError",
            "Neigen must be from 1 to 6, the number of "
            "free degrees of freedom of the model (got 100)",
        ),
        ("portal('nodal')", "rv.GetPeriods(0)", "ValueError", "Neigen must be from 1 to 6"),
        (
            "portal('nodal')",
            "rv.ApplyDamping(0.05, 1, 7)",
            "ValueError",
            "nEigenJ must be from 1 to 6",
        ),
        # A NaN or infinite mass or stiffness: LAPACK's "DLASCL parameter number 4" ends the
        # process, and the full solver runs without end on an infinite stiffness.
        (
            "portal('nodal'); ops.mass(2, float('nan'), 1.0, 0.0)",
            "rv.GetPeriods(1)",
            "RuntimeError",
            "node 2 has masses that are not finite",
        ),
        (
            "portal('nodal'); ops.element('elasticBeamColumn', "
            "9, 2, 4, 10.0, float('inf'), 2.0, 1)",
            "rv.GetPeriods(1, fullGenLapack=True)",
            "RuntimeError",
            "element 9 has forces that are not finite",
        ),
        (
            "portal('nodal'); ops.element('elasticBeamColumn', 9, "
            "2, 4, 10.0, 1000.0, 2.0, 1, '-mass', float('nan'))",
            "rv.ApplyDamping(0.05, 1, 1)",
            "RuntimeError",
            "element 9 has forces with inertia that are not finite",
        ),
    ],
)
def test_eigen_analyses_that_would_end_the_process_are_refused_first(
    run_python, scene, call, error, words
):
    # On this OpenSees these end the process (exit status 0 or 255), answer garbage periods such as
    # 4.7e-154, or say only "See stderr output".
    done = run_python(
        EIGEN_MODELS
        + f"""
{scene}
before = (ops.getNodeTags(), [ops.nodeDisp(n) for n in ops.getNodeTags()])
run("call", lambda: {call})
print("untouched", before == (ops.getNodeTags(), [ops.nodeDisp(n) for n in ops.getNodeTags()]))
"""
    )
    assert done.returncode == 0, done.stderr[-2000:]
    lines = done.stdout.splitlines()
    assert lines[-1] == "untouched True"
    assert lines[-2].startswith(f"call {error} ") and words in lines[-2]


def column(ops, element_mass=0.0):
    """A 10-long column fixed at node 1, its element of lumped mass `element_mass` per unit
    length."""
    ops.wipe()
    ops.model("basic", "-ndm", 2, "-ndf", 3)
    ops.node(1, 0.0, 0.0)
    ops.node(2, 0.0, 10.0)
    ops.fix(1, 1, 1, 1)
    ops.geomTransf("Linear", 1)
    ops.element(
        "elasticBeamColumn",
        1,
        1,
        2,
        10.0,
        1000.0,
        2.0,
        1,
        *(["-mass", element_mass] if element_mass else []),
    )


def test_element_mass_counts_as_mass(rv, ops):
    # 0.2 per unit length puts 1.0 on each node, as the nodal mass of the twin does.
    column(ops, element_mass=0.2)
    periods = [rv.GetPeriods(1, False)]
    column(ops)
    ops.mass(2, 1.0, 1.0, 0.0)
    periods.append(rv.GetPeriods(1, False))
    assert periods[0] == pytest.approx(periods[1], rel=1e-12)
    assert periods[0][1] == pytest.approx(
        2 * math.pi * math.sqrt(1.0 * 10.0**3 / (3 * 1000.0 * 2.0)), rel=1e-12
    )


def test_the_element_mass_check_leaves_the_motion_alone(rv, ops):
    # The check sets trial accelerations and puts them back: a run paused for a period analysis has
    # the same inertia forces, and goes on exactly as one paused for a bare eigen analysis.
    def history(ask):
        column(ops, element_mass=0.3)
        ops.timeSeries("Path", 1, "-dt", 0.05, "-values", 0.0, 1.0, -0.5, 0.2, 0.0)
        ops.pattern("UniformExcitation", 1, 1, "-accel", 1)
        for command, *args in [
            ("constraints", "Plain"),
            ("numberer", "Plain"),
            ("system", "BandGeneral"),
            ("test", "NormDispIncr", 1e-12, 20),
            ("algorithm", "Newton"),
            ("integrator", "Newmark", 0.5, 0.25),
            ("analysis", "Transient"),
        ]:
            getattr(ops, command)(*args)
        out = []
        for _ in range(2):
            assert ops.analyze(7, 0.01) == 0
            ask()
            out.append(
                (ops.eleDynamicalForce(1), ops.nodeDisp(2), ops.nodeVel(2), ops.nodeAccel(2))
            )
        return out

    with_check = history(lambda: rv.GetPeriods(1, False))
    bare = history(lambda: ops.eigen(1))
    assert with_check == bare


# ---- hostile input -----------------------------------------------------------------------------

HOSTILE_PRELUDE = """
import math, os, sys, tempfile, types
os.chdir(tempfile.mkdtemp())  # the recorder cases name files
import RirevaziroVa as rv
import openseespy.opensees as ops
from shared_fixtures import refusing

Bad = refusing("__eq__", "__gt__", "__bool__", "__abs__", "__mul__", "__rmul__", hashable=True)

ops.model("basic", "-ndm", 2, "-ndf", 3)
ops.node(1, 0.0, 0.0)
ops.node(2, 1.0, 0.0)
ops.fix(1, 1, 1, 1)
ops.mass(2, 1.0, 1.0, 1.0)
ops.geomTransf("Linear", 1)
ops.element("elasticBeamColumn", 1, 1, 2, 1.0, 1.0, 1.0, 1)

def odd(**answers):
    # An `opensees` module on a path that answers the given values, every other command None.
    fake = types.ModuleType("opensees")
    fake.__getattr__ = lambda name: ((lambda *a: answers.get(name)) if not name.startswith("__")
                                     else None)
    sys.modules["opensees"] = fake
    return tempfile.mkdtemp()  # a folder, as an interface path must be; the module is the one above
"""

HOSTILE_CASES = [
    ("rv.getAllElementForcesMax(None)", "TypeError"),
    ("rv.getAllElementForcesMax({1: None})", "TypeError"),
    ("rv.getAllElementForcesMax({1: {'P': None}})", "TypeError"),
    ("rv.getAllElementForcesMax({1: {'P': {'NodeI': 'x'}}})", "TypeError"),
    ("rv.getAllElementForcesMax({1: {'P': {'NodeI': Bad()}}})", "RuntimeError"),
    ("rv.getAllElementForcesMax({1: {(): {}, []: {}}})", "TypeError"),
    ("rv.getIntegrationGaussLobattoQuadratureWts(Bad())", "RuntimeError"),
    ("rv.getIntegrationGaussLobattoQuadratureLocs(math.nan)", "ValueError"),
    ("rv.getIntegrationGaussLobattoQuadratureWts(10 ** 400)", "ValueError"),
    ("rv.getWeightsHingeRadauBeamIntegration(None, 1, 1)", "TypeError"),
    ("rv.getSectionLocationsHingeRadauTwoBeamIntegration(10 ** 400, 1, 1)", "OverflowError"),
    ("rv.getWeightsHingeRadauTwoBeamIntegration(1.0, Bad(), 1)", "RuntimeError"),
    ("rv.getIntegrationWeights_LowOrderBeamIntegration(None, [])", "TypeError"),
    ("rv.getIntegrationWeights_LowOrderBeamIntegration([0, 'a'], [])", "TypeError"),
    ("rv.getIntegrationWeights_LowOrderBeamIntegration([0, 1], [Bad()])", "RuntimeError"),
    ("rv.getIntegrationWeights_LowOrderBeamIntegration([0.0, math.nan], [])", "ValueError"),
    ("rv.ops_recorder(Bad())", "IndexError"),
    ("rv.ops_recorder(Bad(), '-file', 'f', '-node', 1, '-dof', 1, 'disp')", "RuntimeError"),
    ("rv.ops_recorder('Node', '-file', 'x.out', '-node', 1.5, '-dof', [1], 'disp')", "TypeError"),
    # OpenSees prints a word it complains about as a format ('%' ended the process with a
    # segmentation fault), and copies element recorder words into buffers of 128 bytes (a heap
    # overflow under ASan).
    (
        "rv.ops_recorder('Node', '-file', 'r.txt', '-time', '-node', 1, '-dof', 1, 'disp%s')",
        "ValueError",
    ),
    (
        "rv.ops_recorder('Node', '-time', '-file', 'r.txt', '-node', 1, '-dof', 1, '%n%n%n')",
        "ValueError",
    ),
    (
        "rv.ops_recorder('Element', '-file', 'out.txt', '-ele', 1, 'material', '1', 'x' * 200)",
        "ValueError",
    ),
    (
        "rv.ops_recorder('Element', '-file', 'out.txt', "
        "'-ele', 1, 'section', 1, 'fiber', 'y' * 128)",
        "ValueError",
    ),
    ("rv.ops_recorder('Element', '-xml', 'out%d.xml', '-ele', 1, 'force')", "ValueError"),
    ("rv.GetPeriods(0)", "ValueError"),
    ("rv.GetPeriods(-1)", "ValueError"),
    ("rv.GetPeriods(None)", "TypeError"),
    ("rv.GetPeriods(10 ** 30)", "ValueError"),
    ("rv.GetPeriods(1, Bad())", "RuntimeError"),
    ("rv.getAllNodeDisp(Bad())", "TypeError"),
    ("rv.getAllNodeDisp('/no/such/folder')", "ModuleNotFoundError"),
    ("rv.getAllElementForces(odd(getEleTags=None))", "TypeError"),
    ("rv.getAllElementForces(odd(getEleTags=[1], eleResponse=5.0))", "TypeError"),
    ("rv.getAllNodeDisp(odd(getNodeTags=7))", "TypeError"),
    ("rv.getAllElementResponse_AllSectionDefo(odd(getEleTags=[1], eleNodes=None))", "TypeError"),
    (
        "rv.getAllElementResponse_AllSectionDefo(odd(getEleTags=[1], "
        "eleNodes=[1, 2], eleResponse=3.0))",
        "TypeError",
    ),
    (
        "rv.getModelElementData_df(odd(getNodeTags=[1], "
        "getEleTags=[1], eleNodes=[1], nodeCoord=None))",
        "TypeError",
    ),
    (
        "rv.getModelElementData_df(odd(getNodeTags=[1], "
        "getEleTags=[1], eleNodes=[2], nodeCoord=[0.0]))",
        "KeyError",
    ),
    ("rv.GetPeriods(1, True, odd(getNodeTags=[1], nodeMass=[1.0], eigen=None))", "TypeError"),
    (
        "rv.GetPeriods(2, True, odd(getNodeTags=[1], nodeMass=[1.0, 1.0], eigen=['x', 1.0]))",
        "TypeError",
    ),
    ("rv.GetPeriods(1, True, odd(getNodeTags=[1], nodeMass=[1.0], eigen=[Bad()]))", "RuntimeError"),
]


def test_hostile_input_raises_its_exception_and_never_crashes(hostile_calls):
    assert hostile_calls(HOSTILE_PRELUDE, HOSTILE_CASES) == []
