"""The three steel-shape functions against plain Python functions written out from the same
literals, which build their whole table on every call (what a pure-Python module would do): the
full tables, and the lookups of one record or one property, whose target is at most 5 µs a call
(a lookup in a dictionary held once, as the module's are, is printed beside them).

Run: .venv/bin/python bench/tables.py, on the module that `make build` installed into .venv;
`make bench` runs it with the other benchmarks.
"""

import csv
import timeit
from pathlib import Path

import RirevaziroVa as rv

DATA = Path(__file__).resolve().parents[1] / "src" / "shapes" / "data"
ROLLED_UNITS = [
    "inch2",
    "inch",
    "inch",
    "inch",
    "inch",
    "inch3",
    "inch3",
    "inch4",
    "inch4",
    "inch4",
]
ROLLED_SCALE = [
    "in2",
    "inchUnitFactor",
    "inchUnitFactor",
    "inchUnitFactor",
    "inchUnitFactor",
    "in3",
    "in3",
    "in4",
    "in4",
    "in4",
]
HOLLOW_UNITS = ["inch2", "inch", "inch", "inch", "inch4", "inch4", "inch4", "inch4"]


def rows(name):
    with open(DATA / name, newline="") as f:
        header, *body = csv.reader(f)
    return header[1:], body


def plain_python():
    """Source of the three functions as plain Python, one dict display per row."""
    keys, rolled = rows("rolled-shapes.csv")
    hkeys, hollow = rows("hollow-sections.csv")

    def text_table(keys, units, body):
        out = []
        for name, *cells in body:
            items = [f"'SectionLabel': '{name}'"] + [
                f"'{k}': '{c}*{u}'" for k, c, u in zip(keys, cells, units)
            ]
            out.append(f"    thisSectionData['{name}'] = {{{', '.join(items)}}}")
        return "\n".join(out)

    lookup = """
    if inSectionLabel == 'none':
        return thisSectionData
    if label not in thisSectionData:
        return thisSectionData.keys()
    if inProp == 'none':
        return thisSectionData[label]
    record = thisSectionData[label]
    return record[inProp] if inProp in record else record.keys()
"""
    numbers = "\n".join(
        f"    WsecDict['{name}'] "
        f"= {{{', '.join(f'{k!r}: {c}*{s}' for k, c, s in zip(keys, cells, ROLLED_SCALE))}}}"
        for name, *cells in rolled
    )
    return f"""
def getWsectionData(inSectionLabel='none', inProp='none'):
    label = inSectionLabel.upper()
    thisSectionData = {{}}
{text_table(keys, ROLLED_UNITS, rolled)}
{lookup}

def getHSSsectionData(inSectionLabel='none', inProp='none'):
    inSectionLabel = inSectionLabel.replace('x', 'X')
    label = inSectionLabel
    thisSectionData = {{}}
{text_table(hkeys, HOLLOW_UNITS, hollow)}
{lookup}

def getWsectionDict(inchUnitFactor):
    in2 = inchUnitFactor * inchUnitFactor
    in3 = in2 * inchUnitFactor
    in4 = in2 * in2
    WsecDict = {{}}
{numbers}
    return WsecDict
"""


def best(call, number=200, repeat=7):
    return min(timeit.repeat(call, number=number, repeat=repeat)) / number * 1e6


def main():
    py = {}
    exec(compile(plain_python(), "plain", "exec"), py)
    cases = [
        ("getWsectionData()", lambda m: m.getWsectionData()),
        ("getWsectionData('W14X90')", lambda m: m.getWsectionData("W14X90")),
        ("getWsectionData('W14X90', 'A')", lambda m: m.getWsectionData("W14X90", "A")),
        ("getWsectionData('W44X335', 'A')", lambda m: m.getWsectionData("W44X335", "A")),
        ("getHSSsectionData()", lambda m: m.getHSSsectionData()),
        ("getHSSsectionData('HSS6X6X3o8')", lambda m: m.getHSSsectionData("HSS6X6X3o8")),
        ("getHSSsectionData('HSS6x6x3o8', 'J')", lambda m: m.getHSSsectionData("HSS6x6x3o8", "J")),
        ("getWsectionDict(1)", lambda m: m.getWsectionDict(1)),
        ("getWsectionDict(25.4)", lambda m: m.getWsectionDict(25.4)),
    ]
    lookups = {label for label, _ in cases if "('" in label and "Dict" not in label}

    class Plain:
        getWsectionData = staticmethod(py["getWsectionData"])
        getHSSsectionData = staticmethod(py["getHSSsectionData"])
        getWsectionDict = staticmethod(py["getWsectionDict"])

    print(f"{'call':40} {'module µs':>10} {'plain µs':>10} {'plain/module':>13}")
    for label, call in cases:
        assert call(rv) == call(Plain), label
        ours, theirs = best(lambda: call(rv)), best(lambda: call(Plain))
        verdict = (
            f"  target <= 5 µs: {'met' if ours <= 5 else 'MISSED'}" if label in lookups else ""
        )
        print(f"{label:40} {ours:10.1f} {theirs:10.1f} {theirs / ours:13.2f}{verdict}")
    held = rv.getWsectionData()
    print(
        "a dictionary held once: "
        f"held['W14X90']['A'] {best(lambda: held['W14X90']['A'], 20000):.2f} µs, "
        f"held['W14X90'].copy() {best(lambda: held['W14X90'].copy(), 20000):.2f} µs"
    )


if __name__ == "__main__":
    main()
