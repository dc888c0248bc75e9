"""Writes the C++ header of the colour lists from their data file.

Usage: gen_colours.py colour-lists.txt colour_lists.h
"""

import re
import sys


def read_lists(path):
    lists, current = [], None
    for number, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        header = re.fullmatch(r"\[(k\w+)\] (\w+)", line)
        if header:
            current = (header.group(1), header.group(2), [])
            lists.append(current)
        elif current is None or not re.fullmatch(r"[a-z]+", line):
            sys.exit(f"{path}:{number}: not a colour name: {line!r}")
        else:
            current[2].append(line)
    return lists


def main(source, target):
    lists = read_lists(source)
    if not lists or any(not names for _, _, names in lists):
        sys.exit(f"{source}: empty colour list")
    out = [
        "// Generated from colour-lists.txt: colour names by position.",
        "#pragma once",
        "",
        "namespace rv::colours {",
        "",
    ]
    for array, function, names in lists:
        out.append(f"// {function}(): {len(names)} names")
        out.append(f"inline constexpr const char* {array}[] = {{")
        out.extend(f'    "{n}",' for n in names)
        out.append("};")
        out.append("")
    out.append("}  // namespace rv::colours")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
