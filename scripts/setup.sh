#!/usr/bin/env bash
# The set-up behind make: the interpreter, the system packages, the virtual environment and the
# pinned packages, each step said as it starts. Quick when nothing changed.
#   PYTHON  the interpreter (default: python3 when it is 3.10 to 3.13, else the newest found)
#   DEPS    newest (the newest releases for that interpreter) or oldest (the lowest releases the
#           module supports, on 3.10 or 3.11)
#   VENV    the environment's folder (default .venv)
set -euo pipefail
cd "$(dirname "$0")/.."
VENV=${VENV:-.venv}
DEPS=${DEPS:-newest}
step() { echo "==> $*"; }

python=$(scripts/find-python.sh "${PYTHON:-}")
version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
case "$DEPS" in
    newest) pinned=requirements/py$version.txt ;;
    oldest)
        case "$version" in 3.10 | 3.11) ;; *)
            echo "ERROR: DEPS=oldest pins releases for Python 3.10 and 3.11; $python is $version." >&2
            exit 1 ;;
        esac
        pinned=requirements/oldest.txt ;;
    *) echo "ERROR: DEPS=$DEPS: give newest or oldest." >&2; exit 1 ;;
esac
made_for="python $version, $DEPS releases"

step "system packages (Debian: compiler, BLAS, Python headers)"
PYTHON=$python bash scripts/setup-system.sh

# An environment records what it was made for; one made for another interpreter or set is made
# anew, never reused.
if [ -d "$VENV" ] && [ "$(cat "$VENV/.made-for" 2>/dev/null)" != "$made_for" ]; then
    step "$VENV was made for $(cat "$VENV/.made-for" 2>/dev/null || echo 'something else'): removing it"
    rm -rf "$VENV"
fi
if [ ! -x "$VENV/bin/python" ]; then
    step "virtual environment $VENV ($made_for, from $python)"
    "$python" -m venv "$VENV"
    echo "$made_for" >"$VENV/.made-for"
fi

stamp=$VENV/.deps-installed
if [ ! -f "$stamp" ] || [ "$pinned" -nt "$stamp" ] || [ requirements/tools.txt -nt "$stamp" ]; then
    step "pinned packages from $pinned and requirements/tools.txt (the first time: 2 to 5 minutes)"
    "$VENV/bin/python" -m pip install -q --progress-bar off -r "$pinned" -r requirements/tools.txt
    "$VENV/bin/python" -c "import openseespy.opensees" >/dev/null 2>&1 || {
        echo "ERROR: 'import openseespy.opensees' fails in $VENV: OpenSees is not usable on this machine." >&2
        "$VENV/bin/python" -c "import openseespy.opensees"
        exit 1
    }
    touch "$stamp"
fi
