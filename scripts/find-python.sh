#!/usr/bin/env bash
# Prints the interpreter make builds for: $1 when given (it must be Python 3.10 to 3.13), else
# python3 when it is one of those, else the newest of python3.13 ... python3.10 on the PATH.
# With none, says which versions work and how to name one, and fails.
set -uo pipefail
supported() {  # the interpreter's "3.N" when it runs and is 3.10 to 3.13
    local v
    v=$("$1" -c 'import sys; print("%d.%d" % sys.version_info[:2])' 2>/dev/null) || return 1
    case "$v" in 3.10 | 3.11 | 3.12 | 3.13) echo "$v" ;; *) return 1 ;; esac
}
refuse() {
    {
        echo "ERROR: $1"
        echo "RirevaziroVa builds for Python 3.10, 3.11, 3.12 or 3.13. Install one of them, or name"
        echo "the one you have: make demo PYTHON=python3.12 (or make test PYTHON=/path/to/python3.11)."
    } >&2
    exit 1
}
if [ -n "${1:-}" ]; then
    supported "$1" >/dev/null && { echo "$1"; exit 0; }
    found=$("$1" -c 'import platform; print(platform.python_version())' 2>/dev/null) ||
        refuse "PYTHON=$1 does not run."
    refuse "PYTHON=$1 is Python $found."
fi
for candidate in python3 python3.13 python3.12 python3.11 python3.10; do
    supported "$candidate" >/dev/null && { echo "$candidate"; exit 0; }
done
found=$(python3 -c 'import platform; print(platform.python_version())' 2>/dev/null) || found="none"
refuse "no Python 3.10 to 3.13 found on the PATH (python3: $found)."
