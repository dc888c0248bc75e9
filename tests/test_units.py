"""Units, rounding to significant digits and the small dictionary helpers."""

import math

import pytest

UNIT_NAMES = [
    "inch",
    "ft",
    "km",
    "meter",
    "metre",
    "dm",
    "cm",
    "mm",
    "meter2",
    "kip",
    "lbf",
    "Newton",
    "kN",
    "kNewton",
    "Pa",
    "MPa",
    "kgf",
    "ksf",
    "sec",
    "msec",
    "ms",
    "inch2",
    "inch3",
    "inch4",
    "ft2",
    "ft3",
    "ft4",
    "ksi",
    "psi",
    "psf",
    "klf",
    "plf",
    "s",
    "kipmass",
    "lbmass",
    "lbm",
    "LengthUnitTXT",
    "ForceUnitTXT",
    "TimeUnitTXT",
]

CASES = {
    ("inch", "kip", "sec"): (
        "386.40000000000003",
        dict(
            inch=1,
            ft=12,
            inch2=1,
            ft2=144,
            ft4=20736,
            kip=1,
            sec=1,
            s=1,
            lbf=0.001,
            ksi=1.0,
            psi=0.001,
            ksf=0.006944444444444444,
            cm=0.39370078740157477,
            meter=39.370078740157474,
            meter2=1550.0031000061995,
            kN=0.2248089430977142,
            Pa=1.4503773772892135e-07,
            MPa=0.14503773772892134,
            kgf=0.002204622621848776,
            kipmass=0.002587991718426501,
        ),
    ),
    ("m", "N", "sec"): (
        "9.81456",
        dict(
            inch=0.0254,
            cm=0.01,
            meter=1.0,
            km=1000.0,
            kip=4448.2216153,
            lbf=4.4482216153,
            Newton=1.0000000000000002,
            kN=1000.0000000000001,
            Pa=1.0000000000000002,
            MPa=1000000.0000000002,
            kgf=9.806650000087082,
        ),
    ),
    ("ft", "lbf", "sec"): (
        "32.2",
        dict(inch=0.08333333333333333, ft=1.0, kip=1000, lbf=1.0, psf=1.0),
    ),
    ("mm", "kN", "sec"): ("9814.56", dict(mm=1.0, kN=1.0, Newton=0.001, MPa=0.001, inch2=645.16)),
    ("cm", "kgf", "msec"): ("0.0009814560000000001", dict(sec=1000, msec=1.0, s=1000, kgf=1.0)),
}


@pytest.mark.parametrize("labels", list(CASES), ids=["-".join(k) for k in CASES])
def test_unit_sets(rv, capsys, labels):
    g_text, expected = CASES[labels]
    out = rv.setMyUnits(*labels)
    lines = capsys.readouterr().out.splitlines()
    assert lines == [
        "g: " + g_text,
        "--OUTPUT UNITS--",
        "Length Unit: " + labels[0],
        "Force Unit: " + labels[1],
        "Time Unit: " + labels[2],
    ]
    for name, value in expected.items():
        got = getattr(rv, name)
        assert (got, type(got)) == (value, type(value)), name
    assert len(out) == 50 and out[49] == float(g_text)
    assert out[0:3] == list(labels)
    assert out[3] == rv.inch and out[32] == rv.psf and out[20] == rv.ksf
    assert (
        "N" not in vars(rv)
        and "g" not in vars(rv)
        and "kgm" not in vars(rv)
        and "m" not in vars(rv)
    )
    rv.setMyUnits()


def test_default_units_kinds_and_kgm(units):
    rv = units
    out = rv.setMyUnits(printOut=1)
    assert out[48] == 5.705556723623346e-06
    ints = {"inch", "ft", "inch2", "inch3", "inch4", "ft2", "ft3", "ft4", "kip", "sec", "s"}
    for name in UNIT_NAMES[:-3]:
        assert type(getattr(rv, name)) is (int if name in ints else float), name
    assert out == rv.setMyUnits()


def test_units_reach_evaluated_texts(rv, capsys):
    rv.setMyUnits("m", "N", "sec")
    assert eval("98.3*inch2", vars(rv)) == 98.3 * (0.0254 * 0.0254)
    assert rv.evalFx("98.3*inch2", 0) == 98.3 * (0.0254 * 0.0254)
    rv.setMyUnits()


@pytest.mark.parametrize(
    "kwargs, message",
    [
        (
            dict(LengthUnitLabel="Inch"),
            "unknown length unit 'Inch'; accepted: inch, ft, km, m, meter, metre, dm, cm, mm",
        ),
        (
            dict(ForceUnitLabel="kips"),
            "unknown force unit 'kips'; accepted: kip, lbf, N, Newton, kN, kNewton, kgf",
        ),
        (dict(TimeUnitLabel="in"), "unknown time unit 'in'; accepted: sec, s, msec, ms"),
        (
            dict(LengthUnitLabel=None),
            "unknown length unit None; accepted: inch, ft, km, m, meter, metre, dm, cm, mm",
        ),
        (
            dict(ForceUnitLabel=3),
            "unknown force unit 3; accepted: kip, lbf, N, Newton, kN, kNewton, kgf",
        ),
        (
            dict(LengthUnitLabel="Inch", ForceUnitLabel="kips", TimeUnitLabel="in"),
            "unknown length unit 'Inch'; accepted: inch, ft, km, m, meter, metre, dm, cm, mm",
        ),
        (
            dict(ForceUnitLabel="kips", TimeUnitLabel="in"),
            "unknown force unit 'kips'; accepted: kip, lbf, N, Newton, kN, kNewton, kgf",
        ),
    ],
)
def test_unknown_label_changes_nothing(rv, capsys, kwargs, message):
    rv.setMyUnits("m")
    capsys.readouterr()
    before = {k: v for k, v in vars(rv).items() if k in UNIT_NAMES}
    with pytest.raises(ValueError) as info:
        rv.setMyUnits(**kwargs)
    assert str(info.value) == message
    assert {k: v for k, v in vars(rv).items() if k in UNIT_NAMES} == before
    assert capsys.readouterr().out == ""
    rv.setMyUnits()


def test_fresh_module_has_no_unit_names_and_refuses_bad_label(run_python):
    code = """
        import RirevaziroVa as rv
        assert not any(hasattr(rv, n) for n in ("inch", "kip", "sec", "ft", "LengthUnitTXT"))
        try:
            rv.setMyUnits("Inch")
        except ValueError as e:
            print("ValueError")
        assert not hasattr(rv, "inch")
    """
    r = run_python(code, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout == "ValueError\n"


NAN = float("nan")
INF = float("inf")


@pytest.mark.parametrize(
    "value, digits, expected",
    [
        (0.000123456, 3, 0.000123),
        (1234.5678, 6, 1234.57),
        (-98765, 2, -99000),
        (12345.6, 2, 12000.0),
        (7, 3, 7),
        (5e-17, 4, 0),
        (0, 2, 0),
        (0.0, 2, 0),
        (-0.0, 2, 0),
        (-1e-17, 2, 0),
        (1e-16, 2, 1e-16),
        (-0.0004567, 2, -0.00046),
        (99.99, 2, 100.0),
        (10**400, 2, 10**400),
    ],
)
def test_round_to_N(rv, value, digits, expected):
    got = rv.round_to_N(value, digits)
    assert got == expected and type(got) is type(expected)


@pytest.mark.parametrize("value", [NAN, INF, -INF])
def test_round_to_N_passes_nan_and_inf_through(rv, value):
    assert rv.round_to_N(value, 3) is value


def test_round_to_N_bad_digits(rv):
    with pytest.raises(TypeError):
        rv.round_to_N(1.5, 2.0)


def test_reverse_dictionary_lookup(rv):
    d = {"a": 1, "b": 2, "c": 2.0, "d": True}
    assert rv.reverseDictionaryLookup(2, d) == ["b", "c"]
    assert rv.reverseDictionaryLookup(1, d) == ["a", "d"]
    assert rv.reverseDictionaryLookup(9, d) == []
    nan = math.nan
    assert rv.reverseDictionaryLookup(nan, {"x": nan}) == []
    with pytest.raises(AttributeError):
        rv.reverseDictionaryLookup(1, [1, 2])


def test_get_locals_dict_numbers(rv, capsys):
    mapping = {
        "x": 1.5,
        "n": 3,
        "flag": True,
        "_tmp": 2,
        "name": "beam",
        "_hidden": "h",
        "data": [1],
    }
    out = rv.getLocalsDictNumbers(mapping)
    assert list(out) == ["x", "n", "_tmp", "name"]
    assert capsys.readouterr().out == "name <class 'str'> string\n"
    with pytest.raises(IndexError):
        rv.getLocalsDictNumbers({"": "s"})
    with pytest.raises(TypeError):
        rv.getLocalsDictNumbers({1: "s"})


def test_get_locals_dict(rv):
    inn = {"a": 1, "b": 2}
    assert rv.getLocalsDict(inn, []) == {}
    out = rv.getLocalsDict(inn, ["b", "a", "b"])
    assert out == {"b": 2, "a": 1} and list(out) == ["b", "a"]
    with pytest.raises(KeyError):
        rv.getLocalsDict(inn, ["a", "zz"])
