"""Writes the type stub of the module from its function table, for editors and type checkers.

The module is one compiled file, which they cannot read; they read the stub-only package
RirevaziroVa-stubs (PEP 561) that the wheel ships beside it. Each row of function_table.cpp becomes
one `def` with the row's parameters, `*args`, `**kwargs`, defaults and documentation text.

Usage: gen_stubs.py function_table.cpp __init__.pyi
"""
import ast
import re
import sys
import textwrap

ROW = re.compile(r"\{\.name = \"(\w+)\"(.*?)\.body = [\w:]+(.*?)\}", re.S)
TEXT = r'"(?:[^"\\]|\\.)*"'
DEFAULT = re.compile(r'S\((' + TEXT + r')\)|I\((-?\d+)\)|F\(([-+.\deE]+)\)|B\((true|false)\)|(SharedDict)\(\)|(SharedXYList)\(\)')
SHARED = {"SharedDict": "{}", "SharedXYList": "['x', 'y']"}

HEADER = '''"""Signatures of the RirevaziroVa extension module.

Generated from the module's function table at build time (src/module/gen_stubs.py): every function
with its parameters and defaults as inspect.signature shows them. The functions take any objects and
return whatever their reference entry (docs/functions.md) says, so both are typed Any.
"""
from typing import Any


# The namespace also holds the names its functions write at run time: the unit names of setMyUnits,
# OutputSwitch and the frame tool's tables.
def __getattr__(name: str) -> Any: ...
'''


def c_text(literal):
    """The value of one C string literal; the table writes only plain text and simple escapes."""
    return ast.literal_eval(literal)


def field(body, name):
    match = re.search(r"\." + name + r" = (" + TEXT + r")", body)
    return c_text(match.group(1)) if match else None


def defaults(body):
    match = re.search(r"\.defaults = \{(.*?)\},\n", body, re.S)
    if not match:
        return []
    found = []
    for text, integer, real, boolean, shared_dict, shared_list in DEFAULT.findall(match.group(1)):
        if text:
            found.append(repr(c_text(text)))
        elif integer:
            found.append(repr(int(integer)))
        elif real:
            found.append(repr(float(real)))
        elif boolean:
            found.append(repr(boolean == "true"))
        else:
            found.append(SHARED[shared_dict or shared_list])
    return found


def signature(body):
    match = re.search(r"\.params = \{(.*?)\},\n", body, re.S)
    params = [c_text(p) for p in re.findall(TEXT, match.group(1))] if match else []
    given = defaults(body)
    if len(given) > len(params):
        raise ValueError(f"more defaults than parameters: {body!r}")
    first_default = len(params) - len(given)
    parts = [f"{p}: Any" + (f" = {given[k - first_default]}" if k >= first_default else "") for k, p in enumerate(params)]
    varargs, varkw = field(body, "varargs"), field(body, "varkw")
    if varargs:
        parts.append(f"*{varargs}: Any")
    if varkw:
        parts.append(f"**{varkw}: Any")
    return ", ".join(parts)


def doc_of(body):
    match = re.search(r"\.doc = ((?:" + TEXT + r"\s*)+)", body)
    return "".join(c_text(t) for t in re.findall(TEXT, match.group(1))) if match else None


def docstring(doc):
    """The text as the body of its function, in lines of at most 100 characters."""
    if '"""' in doc or "\\" in doc:
        return f"    {doc!r}"
    return textwrap.fill(f'"""{doc}"""', 100, initial_indent="    ", subsequent_indent="    ")


def main(source, target):
    text = open(source, encoding="utf-8").read()
    rows = ROW.findall(text)
    if not rows:
        sys.exit(f"{source}: no function rows found")
    out = [HEADER]
    for name, before, after in rows:
        body = before + after
        doc = doc_of(body)
        head = f"def {name}({signature(body)}) -> Any:"
        out.append(f"{head}\n{docstring(doc)}\n" if doc else f"{head} ...")
    ast.parse("\n".join(out))  # refuse to write a stub that is not Python
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
