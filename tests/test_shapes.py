"""Steel-shape tables: the data's own rules over every row, the lookups, and the number table."""

import copy
import csv
import gc
import importlib.util
import math
import re
import sys
import textwrap
import traceback
import tracemalloc
import warnings
from decimal import ROUND_HALF_EVEN, ROUND_HALF_UP, Decimal, localcontext
from fractions import Fraction
from pathlib import Path

import numpy as np
import pytest

import RirevaziroVa as rv
from shape_fixtures import HOLLOW_GROUPS, HOLLOW_PRINTED, ROLLED_NAMES, ROLLED_PRINTED

SHAPES = Path(__file__).resolve().parents[1] / "src" / "shapes"
DictKeys = type({}.keys())

ROLLED_UNITS = {
    "A": "inch2",
    "D": "inch",
    "Bf": "inch",
    "Tf": "inch",
    "Tw": "inch",
    "Zpy": "inch3",
    "Zpz": "inch3",
    "Ixx": "inch4",
    "Iyy": "inch4",
    "Izz": "inch4",
}
HOLLOW_UNITS = {
    "A": "inch2",
    "Ht": "inch",
    "B": "inch",
    "tnom": "inch",
    "Ixx": "inch4",
    "Iyy": "inch4",
    "Izz": "inch4",
    "J": "inch4",
}
NUMBER = r"(0|[1-9][0-9]*)(\.[0-9]*[1-9])?"
HOLLOW_NAMES = " ".join(HOLLOW_GROUPS).split()


def read_csv(name):
    with open(SHAPES / "data" / name, newline="") as f:
        header, *rows = csv.reader(f)
    return {row[0]: dict(zip(header[1:], row[1:])) for row in rows}


ROLLED = read_csv("rolled-shapes.csv")  # designation -> key -> number text
HOLLOW = read_csv("hollow-sections.csv")


def dec(name, key):
    return Decimal(ROLLED[name][key])


def decimals(text):
    return len(text.partition(".")[2])


def number(text):
    return int(text) if "." not in text else float(text)


# ---- rolled shapes: the data ------------------------------------------------------------------


def test_module_tables_are_the_data_files():
    table = rv.getWsectionData()
    assert list(table) == list(ROLLED) == ROLLED_NAMES
    for name, record in table.items():
        assert record == {
            "SectionLabel": name,
            **{k: f"{v}*{ROLLED_UNITS[k]}" for k, v in ROLLED[name].items()},
        }
    hollow = rv.getHSSsectionData()
    assert list(hollow) == list(HOLLOW) == HOLLOW_NAMES
    for name, record in hollow.items():
        assert record == {
            "SectionLabel": name,
            **{k: f"{v}*{HOLLOW_UNITS[k]}" for k, v in HOLLOW[name].items()},
        }


def test_rolled_blocks_and_designations():
    families = [re.match(r"[A-Z]+", n).group() for n in ROLLED_NAMES]
    assert families == ["W"] * 296 + ["S"] * 28 + ["M"] * 12 + ["HP"] * 11
    assert sum("P" in n[2:] for n in ROLLED_NAMES) == 21
    assert ROLLED_NAMES.index("W21X2") == ROLLED_NAMES.index("W21X62") + 1 == 157
    assert ROLLED_NAMES.index("W14XI32") == ROLLED_NAMES.index("W14X132") + 2 == 215


def test_rolled_order():
    w = ROLLED_NAMES[:296]
    assert w[45:50] == ["W33X387", "W36X441", "W36X529", "W36X487", "W36X230"]
    ordered = w[:46] + w[49:]
    keys = [(dec(n, "D"), n) for n in ordered]
    assert all(a > b for a, b in zip(keys, keys[1:]))
    assert sum(a[0] == b[0] for a, b in zip(keys, keys[1:])) == 77
    for block in (ROLLED_NAMES[296:324], ROLLED_NAMES[324:336], ROLLED_NAMES[336:]):
        assert all(a > b for a, b in zip(block, block[1:]))


def plastic_moduli(name, rounding):
    d, bf, tf, tw = (dec(name, k) for k in ("D", "Bf", "Tf", "Tw"))
    with localcontext() as ctx:
        ctx.prec = 60
        exact = {
            "Zpz": bf * tf * (d - tf) + tw * (d - 2 * tf) ** 2 / 4,
            "Zpy": tf * bf**2 / 2 + (d - 2 * tf) * tw**2 / 4,
        }
        out = {}
        for key, x in exact.items():
            q = max(x.adjusted() - 9, -9)
            y = x.quantize(Decimal(1).scaleb(q), rounding)
            out[key] = format(y, "f").rstrip("0").rstrip(".")
    return out


def test_plastic_moduli_follow_the_plates():
    for name in ROLLED:
        assert plastic_moduli(name, ROUND_HALF_UP) == {
            k: ROLLED[name][k] for k in ("Zpz", "Zpy")
        }, name
    # The rule is sharp: half-even rounding and double arithmetic each miss some cells.
    assert any(
        plastic_moduli(n, ROUND_HALF_EVEN) != plastic_moduli(n, ROUND_HALF_UP) for n in ROLLED
    )
    d, bf, tf, tw = (float(ROLLED["W18X97"][k]) for k in ("D", "Bf", "Tf", "Tw"))
    assert (
        f"{tf * bf**2 / 2 + (d - 2 * tf) * tw**2 / 4:.8f}"
        != ROLLED["W18X97"]["Zpy"]
        == "54.80278838"
    )


def test_rolled_literal_kinds_and_decimals():
    ints = {k: [n for n in ROLLED if "." not in ROLLED[n][k]] for k in ROLLED_UNITS}
    assert {k: len(v) for k, v in ints.items() if v} == {
        "Izz": 309,
        "Iyy": 227,
        "D": 68,
        "A": 62,
        "Bf": 50,
        "Tw": 3,
        "Ixx": 3,
        "Tf": 1,
    }
    assert ints["Tf"] == ["W30X132"] and "W14X219" in ints["Tw"]
    assert set(ROLLED_NAMES[:254]) <= set(ints["Izz"])
    for name, row in ROLLED.items():
        for key, text in row.items():
            assert re.fullmatch(NUMBER, text), (name, key)
            limit = {"Zpy": 9, "Zpz": 9, "A": 2, "D": 2, "Izz": 2, "Bf": 2}.get(key, 3)
            assert decimals(text) <= limit or (name, key, text) == ("W14XI32", "Bf", "14.725")
        assert dec(name, "Ixx") < dec(name, "Iyy") < dec(name, "Izz"), name


BOUNDS = {  # key: smallest, its designations, largest, its designations
    "A": ("1.09", {"M6X3P7"}, "254", {"W36X487"}),
    "D": ("3", {"S3X7P5", "S3X5P7"}, "44", {"W44X335"}),
    "Bf": ("1.84", {"M6X4P4"}, "18.6", {"W14X808"}),
    "Tf": ("0.129", {"M6X3P7"}, "5.12", {"W14X808"}),
    "Tw": ("0.098", {"M6X3P7"}, "3.74", {"W14X808"}),
    "Zpy": ("0.271594462", {"M6X3P7"}, "929.578664", {"W14X808"}),
    "Zpz": ("1.921284", {"S3X5P7"}, "3576.519558", {"W36X798"}),
    "Ixx": ("0.005", {"M6X3P7"}, "2061.88", {"W14X808"}),
    "Iyy": ("0.173", {"M6X3P7"}, "5510", {"W14X808"}),
    "Izz": ("2.5", {"S3X5P7"}, "62600", {"W36X798"}),
}


@pytest.mark.parametrize("key", BOUNDS)
def test_rolled_bounds(key):
    lo, lo_names, hi, hi_names = BOUNDS[key]
    values = {n: dec(n, key) for n in ROLLED}
    assert (min(values.values()), max(values.values())) == (Decimal(lo), Decimal(hi))
    assert {n for n, v in values.items() if v == Decimal(lo)} == lo_names
    assert {n for n, v in values.items() if v == Decimal(hi)} == hi_names


def idealised(name):
    """Three plates without fillets, and the area that the designation's weight stands for."""
    d, bf, tf, tw = (dec(name, k) for k in ("D", "Bf", "Tf", "Tw"))
    h = d - 2 * tf
    weight = Decimal("132" if name == "W14XI32" else name.partition("X")[2].replace("P", "."))
    return {
        "A": 2 * bf * tf + h * tw,
        "Ixx": (2 * bf * tf**3 + (d - tf) * tw**3) / 3,
        "Izz": (bf * d**3 - (bf - tw) * h**3) / 12,
        "Iyy": (2 * tf * bf**3 + h * tw**3) / 12,
        "weight": weight * 144 / 490,
    }


BANDS = [  # tabulated key, idealised key, lowest %, highest %, (lowest at, highest at), rows
    ("A", "A", -0.3, 4.9, ("W14X426", "M4X6"), lambda n: n != "W36X487"),
    ("Ixx", "Ixx", -0.4, 6.9, ("M4X6", "M6X3P7"), lambda n: True),
    ("Izz", "Izz", -0.6, 5.2, ("W18X130", "M4X6"), lambda n: True),
    ("Iyy", "Iyy", -1.4, 1.7, ("W36X135", "W21X132"), lambda n: not n.startswith("S")),
    ("Iyy", "Iyy", -19.1, -13.2, ("S5X10", "S24X121"), lambda n: n.startswith("S")),
    ("A", "weight", -2.2, 2.4, ("W21X248", "W24X114"), lambda n: n not in ("W36X487", "W21X2")),
]


@pytest.mark.parametrize(
    "key, ideal, lo, hi, extremes, rows",
    BANDS,
    ids=["A", "Ixx", "Izz", "Iyy W M HP", "Iyy S", "weight"],
)
def test_rolled_bands(key, ideal, lo, hi, extremes, rows):
    pct = {n: float(dec(n, key) / idealised(n)[ideal] - 1) * 100 for n in ROLLED if rows(n)}
    assert all(lo <= p <= hi for p in pct.values())
    assert (min(pct, key=pct.get), max(pct, key=pct.get)) == extremes


def test_rolled_printed_rows():
    texts, numbers = rv.getWsectionData(), rv.getWsectionDict(1)
    for line in ROLLED_PRINTED.split("\n")[1:-1]:
        position, name, *cells = line.split()
        assert ROLLED_NAMES.index(name) + 1 == int(position)
        for key, cell in zip(ROLLED_UNITS, cells):
            assert texts[name][key] == f"{cell}*{ROLLED_UNITS[key]}"
            value = numbers[name][key]
            assert (type(value), value) == (type(number(cell)), number(cell)), (name, key)


def test_rolled_depths_and_near_twins():
    nominal = {n: int(re.match(r"[A-Z]+(\d+)X", n).group(1)) for n in ROLLED}
    over = {n: dec(n, "D") - nominal[n] for n in ROLLED}
    assert (min(over.values()), max(over.values())) == (Decimal("-1.8"), Decimal("8.8"))
    assert (min(over, key=over.get), max(over, key=over.get)) == ("W40X149", "W14X808")
    s_rows = [n for n in ROLLED_NAMES if n.startswith("S")]
    assert {n: ROLLED[n]["D"] for n in s_rows if over[n]} == {
        "S24X121": "24.5",
        "S24X106": "24.5",
        "S20X96": "20.3",
        "S20X86": "20.3",
    }
    thick_webs = [n for n in s_rows if dec(n, "Tw") > dec(n, "Tf")]
    assert thick_webs[0] == "S8X23" and len(thick_webs) == 7
    assert all(
        abs(dec("W21X2", k) / dec("W21X62", k) - 1) <= Decimal("0.005") for k in ROLLED_UNITS
    )
    assert idealised("W36X487")["A"] == Decimal("142.566")
    assert round(dec("W36X487", "A") / idealised("W36X487")["A"], 2) == Decimal("1.78")


# ---- hollow sections: the data ----------------------------------------------------------------

RECT = re.compile(r"HSS(\d+(?:dash\d+o\d+)?)X(\d+(?:dash\d+o\d+)?)X(\d+o\d+)")
ROUND = re.compile(r"HSS(\d+(?:pt\d{3})?)X(0pt\d{3})")


def size(text):
    whole, _, frac = text.rpartition("dash") if "dash" in text else ("0", "", text)
    if "pt" in frac:
        a, b = frac.split("pt")
        return Fraction(int(a) * 1000 + int(b), 1000)
    if "o" in frac:
        n, d = frac.split("o")
        return int(whole) + Fraction(int(n), int(d))
    return Fraction(int(frac))


def decimal_text(x):
    return format((Decimal(x.numerator) / Decimal(x.denominator)).normalize(), "f")


def hollow_rows():
    """(designation, (height, width) or (diameter,), wall, row) in table order."""
    for name in HOLLOW_NAMES:
        m = RECT.fullmatch(name) or ROUND.fullmatch(name)
        *outer, wall = (size(g) for g in m.groups())
        yield name, tuple(outer), wall, {k: Decimal(v) for k, v in HOLLOW[name].items()}


def test_hollow_designations_and_dimensions():
    assert HOLLOW_NAMES[0] == "HSS20X12X5o8" and HOLLOW_NAMES[-1] == "HSS1pt660X0pt140"
    assert HOLLOW_NAMES[366:368] == ["HSS2X1X1o8", "HSS20X0pt500"]
    rows = list(hollow_rows())
    assert [len(outer) for _, outer, _, _ in rows] == [2] * 367 + [1] * 128
    for name, outer, wall, _ in rows:
        shown = (decimal_text(outer[0]), decimal_text(outer[1])) if len(outer) == 2 else ("0", "0")
        assert (HOLLOW[name]["Ht"], HOLLOW[name]["B"], HOLLOW[name]["tnom"]) == (
            *shown,
            decimal_text(wall),
        ), name
        if len(outer) == 2:
            assert outer[0] >= outer[1]
    assert {size(w) for w in "5o8 1o2 3o8 5o16 1o4 3o16 1o8".split()} == {
        w for _, o, w, _ in rows if len(o) == 2
    }
    assert (
        len({o for _, o, _, _ in rows if len(o) == 1}),
        len({w for _, o, w, _ in rows if len(o) == 1}),
    ) == (27, 28)


def test_hollow_inertias_and_groups():
    groups = {}
    for name, outer, wall, row in hollow_rows():
        groups.setdefault(outer, []).append((wall, row, name))
        assert HOLLOW[name]["Ixx"] == HOLLOW[name]["Izz"]
        if len(outer) == 1 or outer[0] == outer[1]:
            assert HOLLOW[name]["Iyy"] == HOLLOW[name]["Izz"]
        else:
            assert row["Iyy"] < row["Izz"]
    keys = list(groups)
    rect, round_ = [k for k in keys if len(k) == 2], [k for k in keys if len(k) == 1]
    assert (len(rect), sum(h == w for h, w in rect), len(round_)) == (76, 17, 27)
    assert sum(len(groups[k]) for k in rect if k[0] == k[1]) == 91
    assert (
        keys == rect + round_
        and rect == sorted(rect, reverse=True)
        and round_ == sorted(round_, reverse=True)
    )
    assert [" ".join(n for _, _, n in groups[k]) for k in keys] == HOLLOW_GROUPS
    for group in groups.values():
        for (w1, r1, n1), (w2, r2, _) in zip(group, group[1:]):
            assert w1 > w2, n1
            assert all(r1[k] > r2[k] for k in ("A", "Iyy", "Izz", "J")), n1


def test_hollow_torsion_and_round_rings():
    rect = {n: row["J"] / row["Izz"] for n, outer, _, row in hollow_rows() if len(outer) == 2}
    assert min(rect.values()) >= Decimal("0.169") and max(rect.values()) <= Decimal("1.765")
    assert (min(rect, key=rect.get), max(rect, key=rect.get)) == ("HSS12X2X5o16", "HSS4X4X1o2")
    doubles = 0
    for name, outer, wall, row in hollow_rows():
        if len(outer) == 1:
            assert Decimal("1.99") * row["Izz"] <= row["J"] <= Decimal("2.01") * row["Izz"], name
            doubles += row["J"] == 2 * row["Izz"]
            d, t = float(outer[0]), 0.93 * float(wall)
            area = math.pi / 4 * (d**2 - (d - 2 * t) ** 2)
            inertia = math.pi / 64 * (d**4 - (d - 2 * t) ** 4)
            assert float(row["A"]) == pytest.approx(area, rel=0.01), name
            assert float(row["Izz"]) == pytest.approx(inertia, rel=0.01), name
    assert doubles == 47


def test_hollow_number_form_and_printed_rows():
    for record in rv.getHSSsectionData().values():
        for key, unit in HOLLOW_UNITS.items():
            assert re.fullmatch(NUMBER + re.escape("*" + unit), record[key]), (
                record["SectionLabel"],
                key,
            )
    for line in HOLLOW_PRINTED.split("\n")[1:-1]:
        position, name, *texts = line.split()
        assert HOLLOW_NAMES.index(name) + 1 == int(position)
        assert list(rv.getHSSsectionData(name).values()) == [name, *texts]


# ---- lookups ----------------------------------------------------------------------------------


class Upper(str):
    """A label whose own `upper` answers: the lookup calls the method, as Python code would."""

    def upper(self):
        return "W44X335"


class UnhashableUpper(str):
    def upper(self):
        return []


class Unequal(str):
    """A text whose `==` raises: shows which comparisons a lookup makes, and when."""

    __hash__ = str.__hash__

    def __eq__(self, other):
        raise LookupError("compared")


class Replace(str):
    def replace(self, old, new):
        return "HSS2X1X1o8"


ROLLED_KEYS = ["SectionLabel", *ROLLED_UNITS]
HOLLOW_KEYS = ["SectionLabel", *HOLLOW_UNITS]


def choices(result):
    """The keys a lookup answers with when it finds nothing, as a list."""
    assert type(result) is DictKeys
    return list(result)


W, HSS = rv.getWsectionData, rv.getHSSsectionData


@pytest.mark.parametrize(
    "lookup, args, kwargs, designation",
    [
        pytest.param(W, ("w44x335",), {}, "W44X335", id="rolled: lower case"),
        pytest.param(W, ("W44x335",), {}, "W44X335", id="rolled: mixed case"),
        pytest.param(
            W, (Upper("anything"),), {}, "W44X335", id="rolled: the label's own upper decides"
        ),
        pytest.param(
            W, ("w6x8p5",), {}, "W6X8P5", id="rolled: p for the decimal point, in any case"
        ),
        pytest.param(HSS, ("HSS20x12x5o8",), {}, "HSS20X12X5o8", id="hollow: lower-case x"),
        pytest.param(
            HSS,
            ("HSS1pt660x0pt140",),
            {},
            "HSS1pt660X0pt140",
            id="hollow: lower-case x of a round section",
        ),
        pytest.param(
            HSS, (Replace("x"),), {}, "HSS2X1X1o8", id="hollow: the label's own replace decides"
        ),
        pytest.param(
            HSS,
            (),
            {"inSectionLabel": "HSS20X12X5o8"},
            "HSS20X12X5o8",
            id="hollow: label by keyword",
        ),
        pytest.param(
            HSS,
            (Unequal("HSS2X1X1o8"),),
            {},
            "HSS2X1X1o8",
            id="hollow: the label's own == is never asked",
        ),
    ],
)
def test_lookup_finds_the_record(lookup, args, kwargs, designation):
    assert lookup(*args, **kwargs) == lookup()[designation]


@pytest.mark.parametrize(
    "lookup, args, text",
    [
        pytest.param(W, ("W44X335", "Zpz"), "1613.391558*inch3", id="rolled: number and unit"),
        pytest.param(
            W,
            ("w44x335", "SectionLabel"),
            "W44X335",
            id="rolled: the label is the upper-case designation",
        ),
        pytest.param(W, ("w6x8p5", "Tf"), "0.194*inch", id="rolled: lower-case label"),
        pytest.param(W, ("W14X132", "D"), "14.7*inch", id="rolled: W14X132 beside its near twin"),
        pytest.param(W, ("W14XI32", "D"), "14.66*inch", id="rolled: W14XI32 is a row of its own"),
        pytest.param(W, ("W21X62", "Tf"), "0.615*inch", id="rolled: W21X62 beside its near twin"),
        pytest.param(W, ("W21X2", "Tf"), "0.614*inch", id="rolled: W21X2 is a row of its own"),
        pytest.param(W, ("W36X487", "A"), "254*inch2", id="rolled: a whole number"),
        pytest.param(W, ("HP10X42", "Ixx"), "0.73*inch4", id="rolled: an HP row"),
        pytest.param(HSS, ("HSS20X12X5o8", "J"), "1890*inch4", id="hollow: number and unit"),
        pytest.param(
            HSS, ("HSS20X0pt500", "Ht"), "0*inch", id="hollow: a round section has height 0"
        ),
        pytest.param(
            HSS, ("HSS20X0pt500", "J"), "2720*inch4", id="hollow: a round section's torsion"
        ),
        pytest.param(
            HSS, ("HSS2X1X1o8", "Ixx"), "0.28*inch4", id="hollow: the last rectangular row"
        ),
        pytest.param(HSS, ("HSS16X16X5o8", "Iyy"), "1370*inch4", id="hollow: a square row"),
        pytest.param(HSS, ("HSS12X3dash1o2X3o8", "B"), "3.5*inch", id="hollow: a dashed fraction"),
        pytest.param(HSS, ("HSS20X12X5o8", "SectionLabel"), "HSS20X12X5o8", id="hollow: the label"),
        pytest.param(
            HSS, ("HSS4X0pt313", "tnom"), "0.313*inch", id="hollow: a wall in thousandths"
        ),
    ],
)
def test_lookup_reads_one_property(lookup, args, text):
    assert lookup(*args) == text


@pytest.mark.parametrize(
    "lookup, args, listed",
    [
        pytest.param(
            W, ("W44X335", "Sectionlabel"), ROLLED_KEYS, id="rolled: property names keep their case"
        ),
        pytest.param(W, ("W44X335", "a"), ROLLED_KEYS, id="rolled: unknown property"),
        pytest.param(W, ("W6X8.5",), ROLLED_NAMES, id="rolled: a dot is not the decimal point"),
        pytest.param(W, (" W44X335",), ROLLED_NAMES, id="rolled: spaces are kept"),
        pytest.param(
            W, ("NONE",), ROLLED_NAMES, id="rolled: only lower-case none means the whole table"
        ),
        pytest.param(W, (b"W44X335",), ROLLED_NAMES, id="rolled: bytes are no designation"),
        pytest.param(W, ("HSS2X1X1o8",), ROLLED_NAMES, id="rolled: a hollow section"),
        pytest.param(
            W,
            ("W6X8.5", []),
            ROLLED_NAMES,
            id="rolled: unknown label before an unhashable property",
        ),
        pytest.param(
            W,
            ("W6X8.5", Unequal("A")),
            ROLLED_NAMES,
            id="rolled: unknown label before the property is compared",
        ),
        pytest.param(
            HSS, ("HSS20X12X5o8", "Zpz"), HOLLOW_KEYS, id="hollow: a rolled-shape property"
        ),
        pytest.param(HSS, ("hss20X12X5o8",), HOLLOW_NAMES, id="hollow: the prefix keeps its case"),
        pytest.param(
            HSS, ("HSS20X12X5O8",), HOLLOW_NAMES, id="hollow: the fraction's o keeps its case"
        ),
        pytest.param(HSS, ("W44X335",), HOLLOW_NAMES, id="hollow: a rolled shape"),
        pytest.param(HSS, ("HSS4X0pt312",), HOLLOW_NAMES, id="hollow: a wall not in the table"),
        pytest.param(
            HSS,
            ("HSS4pt000X0pt313",),
            HOLLOW_NAMES,
            id="hollow: a diameter written with thousandths",
        ),
        pytest.param(
            HSS, ("HSS12X3pt500X3o8",), HOLLOW_NAMES, id="hollow: a decimal for a dashed fraction"
        ),
        pytest.param(
            HSS,
            ("W44X335", Unequal("A")),
            HOLLOW_NAMES,
            id="hollow: unknown label before the property is compared",
        ),
    ],
)
@pytest.mark.filterwarnings(
    "ignore:get(Wsection|HSSsection)Data. in(SectionLabel|Prop) .* is no:UserWarning"
)
def test_lookup_lists_the_choices(lookup, args, listed):
    assert choices(lookup(*args)) == listed


MISSED_DESIGNATION = (
    "inSectionLabel {!r} is no designation of the table, "
    "whose designations come back instead of a record"
)
MISSED_PROPERTY = "inProp {!r} is no property of {!r}, whose keys come back instead of a value"
US_ROLLED = "; the table is in US units (inch, lb/ft), not metric (mm, kg/m)"
US_HOLLOW = "; the table is in US units (inch), not metric (mm)"


@pytest.mark.parametrize(
    "lookup, args, what, closest",
    [
        pytest.param(
            W,
            ("W6X8.5",),
            MISSED_DESIGNATION.format("W6X8.5"),
            "W6X8P5",
            id="rolled: the manual's decimal point",
        ),
        pytest.param(
            W,
            ("s18x54.7",),
            MISSED_DESIGNATION.format("s18x54.7"),
            "S18X54P7",
            id="rolled: lower case and a point",
        ),
        # The same family and nominal size, the nearest weight or wall; a size the table lacks
        # gets the nearest text.
        pytest.param(
            W,
            ("W44X33",),
            MISSED_DESIGNATION.format("W44X33"),
            "W44X230",
            id="rolled: a digit short",
        ),
        pytest.param(
            W,
            ("W14X91",),
            MISSED_DESIGNATION.format("W14X91"),
            "W14X90",
            id="rolled: the nearest weight, not W14X99",
        ),
        pytest.param(
            W,
            ("w14x9",),
            MISSED_DESIGNATION.format("w14x9"),
            "W14X22",
            id="rolled: below the lightest",
        ),
        pytest.param(
            W,
            ("W14X86",),
            MISSED_DESIGNATION.format("W14X86"),
            "W14X82",
            id="rolled: a tie, the first in table order",
        ),
        pytest.param(
            W,
            ("HP14X90",),
            MISSED_DESIGNATION.format("HP14X90"),
            "HP14X89",
            id="rolled: the family's own letters",
        ),
        pytest.param(
            W,
            ("W15X50",),
            MISSED_DESIGNATION.format("W15X50"),
            "W21X50",
            id="rolled: a depth the table lacks",
        ),
        pytest.param(
            W,
            ("W360X134",),
            MISSED_DESIGNATION.format("W360X134") + US_ROLLED,
            "W14X90",
            id="rolled: metric",
        ),
        pytest.param(
            W,
            ("W920X1000",),
            MISSED_DESIGNATION.format("W920X1000") + US_ROLLED,
            "W36X650",
            id="rolled: metric, the deepest",
        ),
        pytest.param(W, ("Q",), MISSED_DESIGNATION.format("Q"), None, id="rolled: nothing close"),
        pytest.param(
            W, (b"W44X335",), MISSED_DESIGNATION.format(b"W44X335"), None, id="rolled: bytes"
        ),
        pytest.param(
            W,
            ("W44X335", "Sectionlabel"),
            MISSED_PROPERTY.format("Sectionlabel", "W44X335"),
            "SectionLabel",
            id="rolled: a property in another case",
        ),
        pytest.param(
            W,
            ("W14X90", "Zx"),
            MISSED_PROPERTY.format("Zx", "W14X90"),
            None,
            id="rolled: no such property",
        ),
        pytest.param(
            HSS,
            ("HSS6X6X3/8",),
            MISSED_DESIGNATION.format("HSS6X6X3/8"),
            "HSS6X6X3o8",
            id="hollow: a fraction bar",
        ),
        pytest.param(
            HSS,
            ("HSS5-1/2x5-1/2x3/8",),
            MISSED_DESIGNATION.format("HSS5-1/2x5-1/2x3/8"),
            "HSS5dash1o2X5dash1o2X3o8",
            id="hollow: mixed numbers",
        ),
        pytest.param(
            HSS,
            ("HSS6.625X0.280",),
            MISSED_DESIGNATION.format("HSS6.625X0.280"),
            "HSS6pt625X0pt280",
            id="hollow: decimal points",
        ),
        pytest.param(
            HSS,
            ("HSS6X6X0.375",),
            MISSED_DESIGNATION.format("HSS6X6X0.375"),
            "HSS6X6X3o8",
            id="hollow: a decimal wall, square, not round",
        ),
        pytest.param(
            HSS,
            ("HSS6X6X0.3",),
            MISSED_DESIGNATION.format("HSS6X6X0.3"),
            "HSS6X6X5o16",
            id="hollow: the nearest wall",
        ),
        pytest.param(
            HSS,
            ("HSS6.625X0.3",),
            MISSED_DESIGNATION.format("HSS6.625X0.3"),
            "HSS6pt625X0pt312",
            id="hollow: the nearest wall of a round tube",
        ),
        pytest.param(
            HSS,
            ("HSS152.4X152.4X9.5",),
            MISSED_DESIGNATION.format("HSS152.4X152.4X9.5") + US_HOLLOW,
            "HSS6X6X3o8",
            id="hollow: metric",
        ),
        pytest.param(
            HSS,
            ("HSS168.3X7.1",),
            MISSED_DESIGNATION.format("HSS168.3X7.1") + US_HOLLOW,
            "HSS6pt625X0pt280",
            id="hollow: metric, round",
        ),
        pytest.param(
            HSS,
            ("HSS6X6X3o8\udcff",),
            MISSED_DESIGNATION.format("HSS6X6X3o8\udcff"),
            "HSS6X6X3o8",
            id="hollow: a text without a UTF-8 form",
        ),
        pytest.param(
            HSS,
            ("HSS20X12X5o8", "Zpz"),
            MISSED_PROPERTY.format("Zpz", "HSS20X12X5o8"),
            None,
            id="hollow: a rolled-shape property",
        ),
    ],
)
def test_a_miss_says_so_and_names_the_closest(lookup, args, what, closest):
    # The keys view still comes back, but a word says that it is not the record or value asked for.
    with pytest.warns(UserWarning) as seen:
        choices(lookup(*args))
    hint = "" if closest is None else f" (did you mean {closest!r}?)"
    assert [str(w.message) for w in seen] == [f"{lookup.__name__}: {what}{hint}"]
    assert seen[0].filename == __file__


def test_a_hit_says_nothing():
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        (
            W(),
            W("w6x8p5"),
            W("W14X90", "Zpz"),
            W("none", "Zx"),
            HSS(),
            HSS("HSS20x12x5o8", "J"),
            HSS("none", "Zpz"),
        )


@pytest.mark.parametrize(
    "lookup, label, example",
    [
        (W, 123, "'W14X90', not int"),
        (W, None, "'W14X90', not NoneType"),
        (HSS, 5.0, "'HSS6X6X3o8', not float"),
    ],
)
def test_a_label_that_is_not_text_is_named(lookup, label, example):
    with pytest.raises(AttributeError) as error:
        lookup(label)
    assert (
        str(error.value)
        == f"{lookup.__name__}: inSectionLabel must be text, a designation such as {example}"
    )


@pytest.mark.parametrize(
    "lookup, count, first",
    [(W, 347, "W44X335"), (HSS, 495, "HSS20X12X5o8")],
    ids=["rolled", "hollow"],
)
def test_whole_table_and_fresh_results(lookup, count, first):
    for table in (lookup(), lookup("none", "A"), lookup(inProp="A"), lookup("none", [])):
        assert type(table) is dict and len(table) == count and next(iter(table)) == first
    table, record = lookup(), lookup(first)
    record["extra"] = 1
    table[first]["A"] = "changed"
    table.clear()
    assert (
        lookup(first) == lookup()[first]
        and "extra" not in lookup(first)
        and lookup(first)["A"] != "changed"
    )
    assert lookup(first) is not lookup(first)


@pytest.mark.parametrize(
    "lookup, first, spelt, prop",
    [(W, "W44X335", "w44x335", "A"), (HSS, "HSS20X12X5o8", "HSS20x12x5o8", "J")],
    ids=["rolled", "hollow"],
)
def test_what_a_caller_changes_changes_no_later_answer(lookup, first, spelt, prop):
    """The tables are built once per process; every call hands out its own records. Whatever a
    caller does to a record, a table or the records behind a miss's keys view, the next calls
    answer as the first ones did."""
    calls = [(), (first,), (first, prop), ("none", prop), (spelt,)]
    originals = [copy.deepcopy(lookup(*args)) for args in calls]
    record, table = lookup(first), lookup()
    record[prop], record["extra"] = "changed", 1
    del record["SectionLabel"]
    table[first][prop] = "changed"
    table[next(reversed(table))].clear()
    table.popitem()
    table["extra"] = {}
    with pytest.warns(UserWarning):
        missed = lookup("no such shape")
    missed.mapping[first][prop] = "changed"  # the view is read-only, its records are not
    missed.mapping[first].clear()
    with pytest.warns(UserWarning):
        keys = lookup(first, "no such property")
    assert keys == originals[1].keys()
    assert [lookup(*args) for args in calls] == originals


@pytest.mark.parametrize(
    "lookup, args, kwargs, error",
    [
        pytest.param(W, (335,), {}, AttributeError, id="rolled: a number has no upper"),
        pytest.param(W, (None,), {}, AttributeError, id="rolled: None has no upper"),
        pytest.param(W, ("W44X335", []), {}, TypeError, id="rolled: an unhashable property"),
        pytest.param(W, ("a", "b", "c"), {}, TypeError, id="rolled: three arguments"),
        pytest.param(W, ("a",), {"inSectionLabel": "b"}, TypeError, id="rolled: the label twice"),
        pytest.param(
            W, (Unequal("W44X335"),), {}, LookupError, id="rolled: the label's own == raises"
        ),
        pytest.param(
            W, ("W44X335", Unequal("A")), {}, LookupError, id="rolled: the property's own == raises"
        ),
        pytest.param(
            W, (UnhashableUpper("W44X335"),), {}, TypeError, id="rolled: upper answers a list"
        ),
        pytest.param(W, (), {"label": "b"}, TypeError, id="rolled: an unknown keyword"),
        pytest.param(HSS, (335,), {}, AttributeError, id="hollow: a number has no replace"),
        pytest.param(HSS, (b"HSS2X1X1o8",), {}, TypeError, id="hollow: bytes replace needs bytes"),
        pytest.param(HSS, ("HSS2X1X1o8", {}), {}, TypeError, id="hollow: an unhashable property"),
        pytest.param(
            HSS,
            ("HSS2X1X1o8", Unequal("A")),
            {},
            LookupError,
            id="hollow: the property's own == raises",
        ),
        pytest.param(HSS, ("a", "b", "c"), {}, TypeError, id="hollow: three arguments"),
    ],
)
def test_lookup_errors(lookup, args, kwargs, error):
    with pytest.raises(error):
        lookup(*args, **kwargs)


# ---- the number table -------------------------------------------------------------------------


def unit_names(f):
    in2 = f * f
    return {"inch": f, "inch2": in2, "inch3": in2 * f, "inch4": in2 * in2}


@pytest.mark.parametrize("factor", [1, 25.4])
def test_numbers_are_the_texts_evaluated(factor):
    numbers, texts, names = rv.getWsectionDict(factor), rv.getWsectionData(), unit_names(factor)
    assert list(numbers) == list(texts)
    for name, record in numbers.items():
        assert list(record) == list(ROLLED_UNITS)
        for key, value in record.items():
            expected = eval(texts[name][key], {}, names)
            assert (type(value), value) == (type(expected), expected), (name, key)


@pytest.mark.parametrize(
    "factor",
    [
        1,
        1.0,
        25.4,
        1.1,
        0,
        -1,
        True,
        False,
        Fraction(1, 2),
        np.float64(2.0),
        np.float32(0.1),
        np.int64(2),
        np.uint8(3),
    ],
    ids=repr,
)
def test_numbers_scale_by_the_factor(factor):
    # A numpy scalar scales as the Python number of its value: plain floats and exact integers.
    names = unit_names(factor.item() if isinstance(factor, np.generic) else factor)
    products = {k: names[u] for k, u in ROLLED_UNITS.items()}
    result = rv.getWsectionDict(factor)
    for name, row in ROLLED.items():
        for key, text in row.items():
            expected = number(text) * products[key]
            value = result[name][key]
            assert type(value) is type(expected) and value == expected, (name, key)
            if factor == -1:
                assert (value < 0) == (key in ("D", "Bf", "Tf", "Tw", "Zpy", "Zpz"))
    if factor == 1.1:  # in4 is the square of in2, which differs from in3 * 1.1 in the last bit
        assert (
            names["inch4"] != names["inch3"] * 1.1
            and result["W44X335"]["Iyy"] == 1200 * names["inch4"]
        )


def test_number_table_is_new_on_every_call():
    a, b = rv.getWsectionDict(1), rv.getWsectionDict(inchUnitFactor=1)
    assert a == b and a is not b and a["W44X335"] is not b["W44X335"]
    a["W44X335"]["A"] = 0
    del a["HP10X42"]
    assert rv.getWsectionDict(1) == b


def module_entry(error):
    """The module's traceback entry: the last one, or just above the caller's code that raised."""
    frames = [f for f in traceback.extract_tb(error.__traceback__) if f.filename == "RirevaziroVa"]
    assert len(frames) == 1
    return frames[0].name, frames[0].filename, frames[0].lineno


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((), {}, "getWsectionDict() takes exactly 1 positional argument (0 given)"),
        ((1, 2), {"foo": 3}, "getWsectionDict() takes exactly 1 positional argument (2 given)"),
        ((), {"foo": 1}, "getWsectionDict() got an unexpected keyword argument 'foo'"),
        (
            (1,),
            {"inchUnitFactor": 2},
            "getWsectionDict() got multiple values for keyword argument 'inchUnitFactor'",
        ),
        ((1,), {"foo": 2}, "getWsectionDict() got an unexpected keyword argument 'foo'"),
        (
            (),
            {"inchUnitFactor": 1, "foo": 2},
            "getWsectionDict() got an unexpected keyword argument 'foo'",
        ),
        (
            (),
            {"foo": 2, "inchUnitFactor": 1},
            "getWsectionDict() got an unexpected keyword argument 'foo'",
        ),
        (
            (1,),
            {"foo": 2, "inchUnitFactor": 1},
            "getWsectionDict() got an unexpected keyword argument 'foo'",
        ),
        (
            (1,),
            {"inchUnitFactor": 1, "foo": 2},
            "getWsectionDict() got multiple values for keyword argument 'inchUnitFactor'",
        ),
        ((1,), {1: 2}, "keywords must be strings"),
        ((), {1: 2}, "keywords must be strings"),
        ((1, 2), {1: 2}, "keywords must be strings"),
    ],
    ids=[
        "no argument",
        "too many positional, before an unknown keyword",
        "an unknown keyword fills no argument",
        "the argument twice",
        "an unknown keyword",
        "the argument by keyword, then an unknown one",
        "an unknown keyword, then the argument by keyword",
        "positional, then an unknown keyword first",
        "positional, then the argument by keyword first",
        "a keyword not a text, after the argument",
        "a keyword not a text, alone",
        "a keyword not a text, before the count",
    ],
)
def test_number_table_binding(args, kwargs, message):
    with pytest.raises(TypeError) as info:
        rv.getWsectionDict(*args, **kwargs)
    assert str(info.value) == message
    assert module_entry(info.value) == ("RirevaziroVa.getWsectionDict", "RirevaziroVa", 8811)


class Factor:
    """A caller's number that counts its multiplications and refuses the n-th of one kind."""

    def __init__(self, refuse_mul=0, refuse_rmul=0, floats=True):
        self.refuse_mul, self.refuse_rmul, self.floats = refuse_mul, refuse_rmul, floats
        self.muls = self.rmuls = 0

    def __mul__(self, other):
        self.muls += 1
        if self.muls == self.refuse_mul:
            raise ArithmeticError("refused product")
        return self

    def __rmul__(self, other):
        if not self.floats and isinstance(other, float):
            return NotImplemented
        self.rmuls += 1
        if self.rmuls == self.refuse_rmul:
            raise ArithmeticError("refused value")
        return other


@pytest.mark.parametrize(
    "factor, error, line",
    [
        ("x", TypeError, 8812),
        ([1], TypeError, 8812),
        (None, TypeError, 8812),
        (Factor(refuse_mul=1), ArithmeticError, 8812),
        (Factor(refuse_mul=2), ArithmeticError, 8813),
        (Factor(refuse_mul=3), ArithmeticError, 8814),
        (Factor(refuse_rmul=1), ArithmeticError, 8816),
        (Factor(refuse_rmul=31), ArithmeticError, 8819),
        (Factor(refuse_rmul=3461), ArithmeticError, 9162),
        (Factor(floats=False), TypeError, 8816),
        (10**200, OverflowError, 8816),
    ],
    ids=[
        "text",
        "list",
        "None",
        "in2",
        "in3",
        "in4",
        "row 1",
        "row 4",
        "row 347",
        "no floats",
        "huge int",
    ],
)
def test_number_table_failure_lines(factor, error, line):
    with pytest.raises(error) as info:
        rv.getWsectionDict(factor)
    assert module_entry(info.value) == ("RirevaziroVa.getWsectionDict", "RirevaziroVa", line)


def test_failing_calls_keep_memory_flat():
    factor = Factor()
    calls = (
        lambda: rv.getWsectionDict(factor),
        lambda: rv.getWsectionDict("x"),
        lambda: rv.getWsectionDict(1, foo=2),
        lambda: rv.getWsectionData("W44X335", []),
        lambda: rv.getHSSsectionData(335),
    )

    def fail_many():
        for _ in range(200):
            # fails on the last row, with 346 records built
            factor.rmuls, factor.refuse_rmul = 0, 3461
            for call in calls:
                with pytest.raises((ArithmeticError, TypeError, AttributeError)):
                    call()

    fail_many()
    gc.collect()
    refs = sys.getrefcount(factor)
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        fail_many()
        gc.collect()
        grown = tracemalloc.get_traced_memory()[0] - before
    finally:
        tracemalloc.stop()
    assert grown < 64 * 1024
    assert sys.getrefcount(factor) == refs


RECURSION = textwrap.dedent("""
    import sys
    import RirevaziroVa as rv

    class Factor:
        def __mul__(self, other):
            return self

        def __rmul__(self, other):
            return rv.getWsectionDict(self)

    class Label(str):
        def upper(self):
            return rv.getWsectionData(self)

    def nest(depth):
        if depth:
            return nest(depth - 1)
        if sys.argv[1] == "dict":
            return rv.getWsectionDict(Factor())
        return rv.getWsectionData(Label("a"))

    try:
        nest(int(sys.argv[2]))
    except RecursionError:
        print("RecursionError")
""")


@pytest.mark.parametrize("table", ["dict", "data"])
# where the limit falls in the cycle of frames decides the path
@pytest.mark.parametrize("depth", [0, 1])
def test_endless_recursion_through_a_table_raises(table, depth, run_python):
    """A caller's hook that calls the table again without end meets the recursion limit as the first
    error of a fresh process: RecursionError, not an overflowed stack."""
    run = run_python(RECURSION, args=(table, depth))
    assert (run.returncode, run.stdout) == (0, "RecursionError\n"), run.stderr[-2000:]


# ---- the generator refuses bad data -----------------------------------------------------------


def load_generator():
    spec = importlib.util.spec_from_file_location("gen_tables", SHAPES / "gen_tables.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize(
    "edit, message",
    [
        pytest.param(
            lambda lines: [lines[0].replace("Zpy", "Zy"), *lines[1:]],
            "header",
            id="a column renamed",
        ),
        pytest.param(lambda lines: lines[:-1], "346 rows", id="a row missing"),
        pytest.param(
            lambda lines: [*lines[:2], lines[1], *lines[3:]],
            "occurs twice",
            id="a designation twice",
        ),
        pytest.param(
            lambda lines: [lines[0], lines[1].replace("98.3", "98.30"), *lines[2:]],
            "plain decimal",
            id="a trailing zero",
        ),
        pytest.param(
            lambda lines: [lines[0], lines[1].replace("98.3", "-98.3"), *lines[2:]],
            "plain decimal",
            id="a sign",
        ),
        pytest.param(
            lambda lines: [lines[0], lines[1].replace("98.3", "9.83e1"), *lines[2:]],
            "plain decimal",
            id="an exponent",
        ),
    ],
)
def test_generator_refuses_bad_data(tmp_path, monkeypatch, edit, message):
    lines = (SHAPES / "data" / "rolled-shapes.csv").read_text().splitlines()
    bad = tmp_path / "rolled.csv"
    bad.write_text("\n".join(edit(lines)) + "\n")
    out = tmp_path / "out.cpp"
    monkeypatch.setattr(
        sys, "argv", ["gen", str(bad), str(SHAPES / "data" / "hollow-sections.csv"), str(out)]
    )
    with pytest.raises(SystemExit) as info:
        load_generator().main()
    assert message in str(info.value) and not out.exists()
