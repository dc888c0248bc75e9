"""Writes the type stub of the module, for editors and type checkers.

The module is one compiled file, which they cannot read; they read the stub-only package
RirevaziroVa-stubs (PEP 561) that the wheel ships beside it. The stub is read from the sources as
data, never from a built module (the sanitizer build cannot load one at build time):
- module/function_table.cpp: one `def` per row, with the row's parameters, defaults, `*args`,
  `**kwargs` and documentation text, and as its docstring the one-line summary of the comment
  above the row ("// helpers: rounds to N significant digits");
- the drawings' option lists and tables (the lists RV_OPTIONS declares, the OptionNames
  declarations, the tables of defaults): the options the unknown-option warning knows become
  keyword-only parameters of every drawing in place of its `**kwargs`, first those it reads, with
  the defaults it reads them with, then the others (`...`), so a type checker refuses exactly the
  keywords that warn at run time. Which options a drawing reads its row says: `.options` (its
  record's option list, the parts of it it leaves to others, its own table of defaults) or
  `.options_of` (the drawing it hands its keywords to);
- the module globals the functions write (`set_global("inch", ...)`);
- module/stub_types.txt: the types of parameters and globals, as the reference names them.

The C++ is read token by token, so any layout of it reads the same. What the reader cannot read
whole stops it (exit status 1) with the file, the line and the row or declaration it could not
read: a row, a list or a table it half understood would give a stub that lies.

Usage: gen_stubs.py SRC_DIR __init__.pyi
"""

import ast
import functools
import re
import sys
import textwrap
from pathlib import Path
from typing import NamedTuple

TABLE = "module/function_table.cpp"
TYPES = "module/stub_types.txt"
# The drawing options every drawing's dictionary starts from (getKWargsDefaultsModelView).
SHARED_OPTIONS = ("helpers/drawing_option_table.cpp", "kOptionTable")

# The words the reference types parameters and globals with, as the stub writes them. A number is
# anything with __float__ (numpy's scalars and arrays of no dimension too), an int anything with
# __index__; a list of numbers may be any iterable of them.
PARAMETER_TYPES = {
    "number": "SupportsFloat",
    "int": "SupportsIndex",
    "text": "str",
    "list of numbers": "Iterable[SupportsFloat]",
    "dict": "dict[Any, Any]",
    "record": "dict[Any, Any]",
}
GLOBAL_TYPES = {
    "number": "float",
    "text": "str",
    "dict": "dict[Any, Any]",
    "table": "pandas.DataFrame",
}


class ReadError(Exception):
    pass


# ---- tokens ----------------------------------------------------------------------------------


class Token(NamedTuple):
    kind: str  # space, comment, directive, string, char, number, name, punct
    text: str
    line: int


TOKEN = re.compile(
    r"""(?P<space>\s+)
      | (?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<string>"(?:[^"\\\n]|\\.)*")
      | (?P<char>'(?:[^'\\\n]|\\.)*')
      | (?P<number>\.?\d(?:[eEpP][+-]|['\w.])*)
      | (?P<name>[A-Za-z_]\w*)
      | (?P<punct>::|->|\.\.\.|[^\s\w])""",
    re.X | re.S,
)
# A preprocessor line, with its continuation lines.
DIRECTIVE = re.compile(r"#(?:\\\n|[^\n])*")


def tokenize(text, where, line=1):
    """Every token of a C++ text (whose first line is `line`); a directive is one token, its
    continuation lines included."""
    tokens, pos, line_start = [], 0, True
    while pos < len(text):
        if line_start and text[pos] == "#":
            match = DIRECTIVE.match(text, pos)
            kind = "directive"
        else:
            match = TOKEN.match(text, pos)
            if not match or (match.lastgroup == "punct" and match.group() in "\"'"):
                raise ReadError(f"{where}:{line}: cannot read {text[pos : pos + 30]!r}")
            kind = match.lastgroup
        piece = match.group()
        tokens.append(Token(kind, piece, line))
        newlines = piece.count("\n")
        line += newlines
        if kind == "space":
            line_start = line_start or newlines > 0
        else:
            line_start = False
        pos = match.end()
    return tokens


ESCAPES = {"\\": "\\", '"': '"', "'": "'", "n": "\n", "t": "\t"}


def c_text(token, where):
    """The value of one plain C string literal: simple escapes only."""
    body, out, k = token.text[1:-1], [], 0
    while k < len(body):
        if body[k] == "\\":
            if body[k + 1] not in ESCAPES:
                raise ReadError(
                    f"{where}:{token.line}: an escape the reader does not know in {token.text}"
                )
            out.append(ESCAPES[body[k + 1]])
            k += 2
        else:
            out.append(body[k])
            k += 1
    return "".join(out)


REAL = re.compile(r"(\d+\.\d*|\.\d+)([eE][+-]?\d+)?|\d+[eE][+-]?\d+")


class Cursor:
    """Tokens read one at a time, spaces skipped; comments are kept for those who ask for them."""

    def __init__(self, tokens, where):
        self.tokens = [t for t in tokens if t.kind != "space"]
        self.where = where
        self.i = 0

    def comments(self):
        found = []
        while self.i < len(self.tokens) and self.tokens[self.i].kind == "comment":
            found.append(self.tokens[self.i])
            self.i += 1
        return found

    def peek(self):
        self.comments()
        if self.i >= len(self.tokens):
            raise ReadError(f"{self.where}: the file ends too early")
        return self.tokens[self.i]

    def take(self):
        token = self.peek()
        self.i += 1
        return token

    def here(self):
        """The file and line of the token last taken."""
        return f"{self.where}:{self.tokens[self.i - 1].line}"

    def refusal(self, token, what, expected):
        found = token.text
        return ReadError(f"{self.where}:{token.line}: {what}: expected {expected}, found {found!r}")

    def expect(self, text, what):
        token = self.take()
        if token.text != text:
            raise self.refusal(token, what, repr(text))
        return token

    def name(self, what):
        token = self.take()
        if token.kind != "name":
            raise self.refusal(token, what, "a name")
        return token.text

    def text(self, what):
        """One string literal or several side by side, joined."""
        token = self.take()
        if token.kind != "string":
            raise self.refusal(token, what, "a text")
        parts = [c_text(token, self.where)]
        while self.peek().kind == "string":
            parts.append(c_text(self.take(), self.where))
        return "".join(parts)

    def sign(self):
        if self.peek().text != "-":
            return 1
        self.take()
        return -1

    def integer(self, what):
        sign = self.sign()
        token = self.take()
        if token.kind != "number" or not re.fullmatch(r"\d+", token.text):
            raise self.refusal(token, what, "a whole number")
        return sign * int(token.text)

    def real(self, what):
        sign = self.sign()
        token = self.take()
        if token.kind != "number" or not REAL.fullmatch(token.text):
            raise self.refusal(token, what, "a real number")
        return sign * float(token.text)

    def flag(self, what):
        token = self.take()
        if token.text not in ("true", "false"):
            raise self.refusal(token, what, "true or false")
        return token.text == "true"

    def listed(self, read_item, what):
        """`{item, item, ...}`, a trailing comma allowed."""
        self.expect("{", what)
        items = []
        while self.peek().text != "}":
            items.append(read_item(what))
            if self.peek().text != "}":
                self.expect(",", what)
        self.take()
        return items

    def find(self, texts):
        """The positions just after each run of tokens spelled `texts`, comments and directives
        aside."""
        code = [k for k, t in enumerate(self.tokens) if t.kind not in ("comment", "directive")]
        return [
            code[k + len(texts) - 1] + 1
            for k in range(len(code) - len(texts) + 1)
            if all(self.tokens[code[k + j]].text == texts[j] for j in range(len(texts)))
        ]


@functools.lru_cache(maxsize=None)
def read_tokens(path, src):
    where = path.relative_to(src.parent).as_posix()
    return tokenize(path.read_text(encoding="utf-8"), where), where


# ---- the function table ----------------------------------------------------------------------


class Reads(NamedTuple):
    """What a drawing reads (a row's `.options`): its record's option list, less the parts of it the
    drawing leaves to others, and its own defaults, written over the shared ones (a file and a
    table, or none)."""

    options: str
    without: tuple = ()
    defaults: tuple = None


class Row(NamedTuple):
    name: str
    params: list
    defaults: list  # Python values of the trailing parameters' defaults
    varargs: str
    varkw: str
    doc: str
    summary: str
    reads: Reads  # a drawing's own options (.options), or None
    options_of: str  # the drawing whose options it takes (.options_of), or None
    where: str  # the file and line of the row


# A default of the table, by the maker it is written with.
DEFAULT_MAKERS = {
    "S": lambda c, what: c.text(what),
    "I": lambda c, what: c.integer(what),
    "F": lambda c, what: c.real(what),
    "B": lambda c, what: c.flag(what),
    "SharedDict": lambda c, what: {},
    "SharedXYList": lambda c, what: ["x", "y"],
}


def read_made(c, makers, what, maker=None):
    """The value `maker(...)` makes, read by the maker's own reader of its arguments."""
    maker = maker or c.name(what)
    if maker not in makers:
        raise ReadError(f"{c.here()}: {what}: {maker}(...) is a maker the reader does not know")
    c.expect("(", what)
    value = makers[maker](c, what)
    c.expect(")", what)
    return value


def read_options_read(c, what):
    """`{.list = "RV_..._OPTIONS", .without = {"RV_..._OPTIONS", ...}, .defaults = "file:table"}`,
    the list required."""
    start = c.expect("{", what).line
    fields = {}
    readers = {
        "list": lambda w: c.text(w),
        "without": lambda w: tuple(c.listed(c.text, w)),
        "defaults": lambda w: read_table_name(c, w),
    }
    while c.peek().text != "}":
        c.expect(".", f"{what}: a field")
        field = c.name(f"{what}: a field")
        if field not in readers or field in fields:
            twice = "given twice" if field in fields else "which the reader does not know"
            raise ReadError(f"{c.where}:{start}: {what}: a field .{field}, {twice}")
        c.expect("=", f"{what}.{field}")
        fields[field] = readers[field](f"{what}.{field}")
        if c.peek().text != "}":
            c.expect(",", f"{what}: after .{field}")
    c.take()
    if "list" not in fields:
        raise ReadError(f"{c.where}:{start}: {what}: no .list")
    return Reads(fields["list"], fields.get("without", ()), fields.get("defaults"))


def read_table_name(c, what):
    """("file", "table") of a text "file:table", the file from src/."""
    token = c.peek()
    file, colon, table = c.text(what).partition(":")
    if not colon or not file or not table.isidentifier():
        raise c.refusal(token, what, "'file:table', the file from src/")
    return file, table


def read_qualified(c, what):
    parts = [c.name(what)]
    while c.peek().text == "::":
        c.take()
        parts.append(c.name(what))
    return "::".join(parts)


# The fields of a row and how each is written.
FIELDS = {
    "name": lambda c, what: c.text(what),
    "params": lambda c, what: c.listed(c.text, what),
    "defaults": lambda c, what: c.listed(lambda w: read_made(c, DEFAULT_MAKERS, w), what),
    "varargs": lambda c, what: c.text(what),
    "varkw": lambda c, what: c.text(what),
    "body": read_qualified,
    "doc": lambda c, what: c.text(what),
    "options": read_options_read,
    "options_of": lambda c, what: c.text(what),
    "line": lambda c, what: c.integer(what),
    "plain_keyword_check": lambda c, what: c.flag(what),
}
SUMMARY = re.compile(r"(\w+): (\S.*)")


def read_row(c, number, comments, previous):
    label = f"row {number} (the one after {previous!r})" if previous else f"row {number}"
    start = c.expect("{", label).line
    fields = {}
    while c.peek().text != "}":
        c.expect(".", f"{label}: a field")
        field = c.name(f"{label}: a field")
        if field not in FIELDS:
            raise ReadError(
                f"{c.where}:{start}: {label}: a field .{field}, which the reader does not know"
            )
        if field in fields:
            raise ReadError(f"{c.where}:{start}: {label}: .{field} given twice")
        c.expect("=", f"{label}: .{field}")
        fields[field] = FIELDS[field](c, f"{label}: .{field}")
        if field == "name":
            label = f"row {number} ({fields['name']})"
        if c.peek().text != "}":
            c.expect(",", f"{label}: after .{field}")
    c.take()
    for needed in ("name", "body"):
        if needed not in fields:
            raise ReadError(f"{c.where}:{start}: {label}: no .{needed}")
    params, defaults = fields.get("params", []), fields.get("defaults", [])
    if len(defaults) > len(params):
        raise ReadError(f"{c.where}:{start}: {label}: more defaults than parameters")
    named = params + [p for p in (fields.get("varargs"), fields.get("varkw")) if p]
    if len(set(named)) != len(named) or not all(p.isidentifier() for p in named):
        raise ReadError(
            f"{c.where}:{start}: {label}: parameters that are not distinct names: {named}"
        )
    if "options" in fields and "options_of" in fields:
        raise ReadError(f"{c.where}:{start}: {label}: .options or .options_of, not both")
    # The comment above the row: "<subsystem>: <summary>", on one line or several.
    said = " ".join(t.text[2:].strip() for t in comments if t.text.startswith("//"))
    match = SUMMARY.fullmatch(said)
    subsystem = fields["body"].split("::")[0]
    if not match or match.group(1) != subsystem:
        raise ReadError(
            f"{c.where}:{start}: {label}: the comment above it must be "
            f"'// {subsystem}: <one-line summary>', not {said!r}"
        )
    return Row(
        fields["name"],
        params,
        defaults,
        fields.get("varargs"),
        fields.get("varkw"),
        fields.get("doc"),
        match.group(2),
        fields.get("options"),
        fields.get("options_of"),
        f"{c.where}:{start}",
    )


def read_table(src):
    tokens, where = read_tokens(src / TABLE, src)
    c = Cursor(tokens, where)
    starts = c.find(["std", "::", "vector", "<", "FunctionRow", ">", "{"])
    if len(starts) != 1:
        raise ReadError(
            f"{where}: expected one std::vector<FunctionRow>{{...}}, found {len(starts)}"
        )
    c.i = starts[0]
    rows = []
    while True:
        comments = c.comments()
        if c.peek().text == "}":
            break
        rows.append(read_row(c, len(rows) + 1, comments, rows[-1].name if rows else None))
        if c.peek().text == ",":
            c.take()
        elif c.peek().text != "}":
            token = c.peek()
            raise ReadError(
                f"{where}:{token.line}: after row {len(rows)} ({rows[-1].name}): "
                f"expected ',' or '}}', found {token.text!r}"
            )
    names = [row.name for row in rows]
    if len(set(names)) != len(names):
        twice = sorted({n for n in names if names.count(n) > 1})
        raise ReadError(f"{where}: a function named twice: {twice}")
    return rows


# ---- the drawing options ---------------------------------------------------------------------

# An option default of a table: {"name", maker(...)} or one of drawing_option_table.cpp's short
# forms, text_default("name", "value") and the like.
VALUE_MAKERS = {
    "text_value": lambda c, what: c.text(what),
    "int_value": lambda c, what: c.integer(what),
    "real_value": lambda c, what: c.real(what),
    "flag_value": lambda c, what: c.flag(what),
    "empty_list": lambda c, what: [],
    "empty_dict": lambda c, what: {},
    "int_list": lambda c, what: int_list(c, what),
}
SHORT_FORMS = {
    "text_default": "text_value",
    "int_default": "int_value",
    "real_default": "real_value",
    "flag_default": "flag_value",
    "empty_list_default": "empty_list",
    "empty_dict_default": "empty_dict",
}


def int_list(c, what):
    count = c.integer(what)
    c.expect(",", what)
    return [c.integer(what)] * count


def read_option_default(c, what):
    if c.peek().text == "{":
        c.take()
        name = c.text(what)
        c.expect(",", f"{what}: {name}")
        value = read_made(c, VALUE_MAKERS, f"{what}: {name}")
        c.expect("}", f"{what}: {name}")
        return name, value
    form = c.name(what)
    if form not in SHORT_FORMS:
        raise ReadError(
            f"{c.here()}: {what}: a row written {form}(...), which the reader does not know"
        )
    c.expect("(", what)
    name = c.text(what)
    if SHORT_FORMS[form] in ("empty_list", "empty_dict"):
        value = [] if form == "empty_list_default" else {}
    else:
        c.expect(",", f"{what}: {name}")
        value = VALUE_MAKERS[SHORT_FORMS[form]](c, f"{what}: {name}")
    c.expect(")", f"{what}: {name}")
    return name, value


def read_option_tables(c):
    """{table name: [(option, default), ...]} of every std::array<OptionDefault, N> NAME{{...}}."""
    tables = {}
    for start in c.find(["std", "::", "array", "<", "OptionDefault", ","]):
        c.i = start
        line = c.peek().line
        size = c.integer("an option table's size")
        c.expect(">", "an option table")
        name = c.name("an option table")
        what = f"option table {name}"
        c.expect("{", what)
        rows = c.listed(lambda w: read_option_default(c, w), what)
        c.expect("}", what)
        if len(rows) != size:
            raise ReadError(f"{c.where}:{line}: {what} holds {len(rows)} rows, not {size}")
        if name in tables:
            raise ReadError(f"{c.where}:{line}: two option tables named {name}")
        tables[name] = rows
    return tables


LIST_DEFINE = re.compile(r"#\s*define\s+(\w+)\(\s*read\s*,\s*late\s*\)(.*)", re.S)


def read_list_define(directive, where):
    """(NAME, [("option", a) | ("list", macro), ...]) of `#define NAME(read, late) read(a) late(b)
    macro(read, late) ...`, or (None, None) for any other directive."""
    match = LIST_DEFINE.fullmatch(directive.text)
    if not match:
        return None, None
    name = match.group(1)
    body = match.group(2)
    first_line = directive.line + directive.text[: match.start(2)].count("\n")
    c = Cursor(tokenize(body.replace("\\\n", " \n"), where, first_line), where)
    items = []
    while True:
        c.comments()
        if c.i == len(c.tokens):
            break
        word = c.name(f"option list {name}")
        c.expect("(", f"option list {name}: {word}")
        if word in ("read", "late"):
            items.append(("option", c.name(f"option list {name}: {word}")))
        else:
            c.expect("read", f"option list {name}: {word}")
            c.expect(",", f"option list {name}: {word}")
            c.expect("late", f"option list {name}: {word}")
            items.append(("list", word))
        c.expect(")", f"option list {name}: {word}")
    if not items:
        raise ReadError(f"{where}:{directive.line}: option list {name} names no option")
    return name, items


def read_options(src):
    """(every option name a drawing declares, {list macro: (where, [(kind, option or macro)])},
    {(file, table): [(option, default), ...]})."""
    lists, used, declared, tables = {}, [], [], {}
    for path in sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp")):
        tokens, where = read_tokens(path, src)
        relative = path.relative_to(src).as_posix()
        for token in tokens:
            if token.kind == "directive":
                name, items = read_list_define(token, where)
                if name in lists and lists[name][1] != items:
                    raise ReadError(f"{where}:{token.line}: option list {name} is defined twice")
                if name:
                    lists[name] = (where, items)
        c = Cursor(tokens, where)
        file_tables = read_option_tables(c)
        tables.update({(relative, name): rows for name, rows in file_tables.items()})
        for start in c.find(["RV_OPTIONS", "("]):
            c.i = start
            c.name("RV_OPTIONS: the record")
            c.expect(",", "RV_OPTIONS")
            used.append((where, c.peek().line, c.name("RV_OPTIONS: the list")))
            c.expect(")", "RV_OPTIONS")
        for start in c.find(["OptionNames"]):
            c.i = start
            before = c.tokens[start - 2].text if start >= 2 else ""
            declaration = c.peek().kind == "name" and c.tokens[c.i + 1].text in ("{", "(")
            if before in ("class", "::") or not declaration:
                continue  # the class itself, its members and its constructors
            variable = c.name("OptionNames")
            c.take()
            argument = c.take()
            declared.append(option_names_of(c, file_tables, variable, argument))
    names = set()
    for where, line, name in used:
        names |= set(expand(lists, name, f"{where}:{line}", ()))
    for found in declared:
        names |= set(found)
    unknown = sorted(
        f"{name} ({table[1]})"
        for table, rows in tables.items()
        for name, _ in rows
        if name not in names
    )
    if unknown:
        raise ReadError(f"option tables give defaults to options no drawing declares: {unknown}")
    return names, lists, tables


def option_names_of(c, file_tables, variable, argument):
    """The names `OptionNames variable{argument}` adds: a text, a text constant or an option
    table."""
    what = f"{c.where}:{argument.line}: OptionNames {variable}"
    if argument.kind == "string":
        return [c_text(argument, c.where)]
    if argument.kind == "name" and argument.text in file_tables:
        return [name for name, _ in file_tables[argument.text]]
    if argument.kind == "name":
        for start in c.find([argument.text, "="]):
            if c.tokens[start - 3].text == "*" and c.tokens[start].kind == "string":
                return [c_text(c.tokens[start], c.where)]
    raise ReadError(f"{what}: cannot tell which names {argument.text!r} holds")


def expand(lists, name, where, seen):
    if name not in lists:
        raise ReadError(
            f"{where}: option list {name}, which no #define {name}(read, late) declares"
        )
    if name in seen:
        raise ReadError(f"{where}: option list {name} includes itself")
    found = []
    for kind, value in lists[name][1]:
        if kind == "option":
            found.append(value)
        else:
            found += expand(lists, value, lists[name][0], seen + (name,))
    return found


# ---- the module globals ----------------------------------------------------------------------


def read_globals(src):
    """The names the functions write into the module namespace, in the order the sources write
    them."""
    names = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp")):
        tokens, where = read_tokens(path, src)
        c = Cursor(tokens, where)
        for start in c.find(["set_global", "("]):
            if c.tokens[start - 3].text == "void":
                continue  # its declaration and its definition
            c.i = start
            name = c.text("set_global: the global's name")
            if name not in names:
                names.append(name)
    return names


# ---- the types -------------------------------------------------------------------------------

TYPE_LINE = re.compile(r"(?:(\w+)\(([\w\s,]+)\)|([\w\s,]+)):\s*(\S.*?)\s*")


def read_types(src, rows, global_names):
    """({function: {parameter: type word}}, {global: type word}) of stub_types.txt."""
    path = src / TYPES
    where = path.relative_to(src.parent).as_posix()
    by_name = {row.name: row for row in rows}
    parameters, globals_ = {}, {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        match = TYPE_LINE.fullmatch(line)
        if not match:
            raise ReadError(
                f"{where}:{number}: expected 'function(parameter, ...): type' or "
                "'global, ...: type'"
            )
        function, listed, global_list, word = match.groups()
        names = [n.strip() for n in (listed or global_list).split(",")]
        if function:
            if function not in by_name:
                raise ReadError(f"{where}:{number}: no function {function}")
            row = by_name[function]
            if word not in PARAMETER_TYPES:
                raise ReadError(
                    f"{where}:{number}: {word!r} is none of {', '.join(PARAMETER_TYPES)}"
                )
            for name in names:
                if name not in row.params:
                    raise ReadError(f"{where}:{number}: {function} has no parameter {name!r}")
                if name in parameters.setdefault(function, {}):
                    raise ReadError(f"{where}:{number}: {function}({name}) typed twice")
                k = row.params.index(name) - (len(row.params) - len(row.defaults))
                if k >= 0 and not fits(row.defaults[k], word):
                    raise ReadError(
                        f"{where}:{number}: {function}({name}) defaults to "
                        f"{row.defaults[k]!r}, which is not a {word}"
                    )
                parameters[function][name] = word
        else:
            if word not in GLOBAL_TYPES:
                raise ReadError(f"{where}:{number}: {word!r} is none of {', '.join(GLOBAL_TYPES)}")
            for name in names:
                if name not in global_names:
                    raise ReadError(f"{where}:{number}: no function writes a global {name!r}")
                if name in globals_:
                    raise ReadError(f"{where}:{number}: {name} typed twice")
                globals_[name] = word
    untyped = [name for name in global_names if name not in globals_]
    if untyped:
        raise ReadError(f"{where}: no type for the module globals {', '.join(untyped)}")
    return parameters, globals_


def fits(value, word):
    number = isinstance(value, (int, float)) and not isinstance(value, bool)
    return {
        "number": number,
        "int": isinstance(value, int) and not isinstance(value, bool),
        "text": isinstance(value, str),
        "list of numbers": isinstance(value, list) and all(fits(v, "number") for v in value),
        "dict": isinstance(value, dict),
        "record": isinstance(value, dict),
    }[word]


# ---- the stub --------------------------------------------------------------------------------

HEADER = '''"""Signatures of the RirevaziroVa extension module, for editors and type checkers.

Written at build time by src/module/gen_stubs.py from the module's sources. Every function has its
parameters and defaults as inspect.signature shows them, and its one-line summary; a drawing has,
in place of its **kwargs, every option the module's drawings know as a keyword-only parameter:
first those it reads, with the defaults it reads them with, then the others, which it ignores (a
keyword no drawing knows warns at run time). A parameter has the type its reference entry
(docs/functions.md) names, else Any; results are Any: each entry says what its function returns.
"""
from collections.abc import Iterable
from typing import Any, SupportsFloat, SupportsIndex

import pandas
'''


def docstring(row):
    """The summary as a sentence, then the row's documentation text, in lines of at most 100."""
    summary = row.summary[0].upper() + row.summary[1:] + "."
    paragraphs = [summary] + ([row.doc] if row.doc else [])
    if any('"""' in p or "\\" in p for p in paragraphs):
        return "    " + repr("\n\n".join(paragraphs))
    lines = []
    for k, paragraph in enumerate(paragraphs):
        text = ('"""' if k == 0 else "") + paragraph + ('"""' if k == len(paragraphs) - 1 else "")
        lines += ([""] if k else []) + textwrap.wrap(text, 96)
    return "\n".join("    " + line if line else "" for line in lines)


def drawings(rows):
    """{drawing: (its row, the row of the drawing whose .options it reads)} of every row that says
    which options it reads (.options, or .options_of: the options of the drawing it hands its
    keywords to), in table order. Every function with **kwargs is one."""
    by_name = {row.name: row for row in rows}
    found = {}
    for row in rows:
        if not (row.reads or row.options_of):
            if row.varkw:
                raise ReadError(
                    f"{row.where}: {row.name} takes **{row.varkw}: its row says which options it "
                    "reads (.options) or whose it takes (.options_of)"
                )
            continue
        seen, declared = [row.name], row
        while declared.options_of:
            taken = by_name.get(declared.options_of)
            if taken is None or not (taken.reads or taken.options_of):
                raise ReadError(
                    f"{row.where}: {row.name}: .options_of = {declared.options_of!r}, which is no "
                    "drawing of the table"
                )
            if taken.name in seen:
                raise ReadError(f"{row.where}: {row.name}: .options_of goes round: {seen}")
            seen.append(taken.name)
            declared = taken
        found[row.name] = (row, declared)
    return found


def drawing_options(rows, options):
    """{drawing with **kwargs: ([(option it reads, its default or ...)], [the other options
    drawings know])}."""
    known, lists, tables = options
    if SHARED_OPTIONS not in tables:
        raise ReadError(f"src/{SHARED_OPTIONS[0]}: no option table {SHARED_OPTIONS[1]}")
    found = {}
    for drawing, (row, declared) in drawings(rows).items():
        reads = declared.reads
        if reads.defaults and reads.defaults not in tables:
            raise ReadError(
                f"{declared.where}: {declared.name}: no option table {reads.defaults[1]} in "
                f"src/{reads.defaults[0]}"
            )
        left = set()
        for part in reads.without:
            left |= set(expand(lists, part, declared.where, ()))
        read = [
            name for name in expand(lists, reads.options, declared.where, ()) if name not in left
        ]
        if not row.varkw:
            continue  # its options come as its parameters: the stub shows those
        defaults = dict(tables[SHARED_OPTIONS])
        defaults.update(tables[reads.defaults] if reads.defaults else [])
        found[drawing] = (
            [(name, defaults.get(name, ...)) for name in read],
            sorted(known - set(read)),
        )
    return found


def signature(row, types, keyword_only):
    first_default = len(row.params) - len(row.defaults)
    parts = []
    for k, p in enumerate(row.params):
        typed = PARAMETER_TYPES[types[p]] if p in types else "Any"
        default = f" = {row.defaults[k - first_default]!r}" if k >= first_default else ""
        parts.append(f"{p}: {typed}{default}")
    if row.varargs:
        parts.append(f"*{row.varargs}: Any")
    if keyword_only is None:
        if row.varkw:
            parts.append(f"**{row.varkw}: Any")
        return parts
    read, others = keyword_only
    if not row.varargs:
        parts.append("*")
    parts += [
        f"{name}: Any = {'...' if default is ... else repr(default)}"
        for name, default in read
        if name not in row.params
    ]
    return parts + [OTHERS] + [f"{name}: Any = ..." for name in others if name not in row.params]


# Where a drawing's options end and those it leaves to other drawings begin.
OTHERS = "# the other drawings' options, which this one does not read"


def definition(row, types, keyword_only):
    parts = signature(row, types, keyword_only)
    head = f"def {row.name}({', '.join(parts)}) -> Any:"
    if len(head) > 100 or OTHERS in parts:
        lines = [f"    {part}\n" if part == OTHERS else f"    {part},\n" for part in parts]
        head = f"def {row.name}(\n" + "".join(lines) + ") -> Any:"
    return f"{head}\n{docstring(row)}\n"


def stub(src):
    rows = read_table(src)
    keyword_only = drawing_options(rows, read_options(src))
    global_names = read_globals(src)
    parameter_types, global_types = read_types(src, rows, global_names)
    out = [
        HEADER,
        "# The module globals its functions write (setMyUnits the unit names, the frame "
        "tool its\n# switches and tables): each is there once its function has run.",
    ]
    out += [f"{name}: {GLOBAL_TYPES[word]}" for name, word in global_types.items()]
    out.append("\n")
    out += [
        definition(row, parameter_types.get(row.name, {}), keyword_only.get(row.name))
        for row in rows
    ]
    text = "\n".join(out)
    ast.parse(text)  # refuse to write a stub that is not Python
    return text


def main(source, target):
    try:
        text = stub(Path(source).resolve())
    except ReadError as error:
        sys.exit(f"gen_stubs.py: {error}")
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
