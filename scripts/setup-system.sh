#!/usr/bin/env bash
# Debian packages the build and the OpenSees wheel need: a C++ compiler, the C++/Fortran runtimes and BLAS
# that openseespylinux's opensees.so links against from the system, and, where the interpreter
# lacks them (Debian splits them off python3), venv with ensurepip (python3-venv) and the headers
# a compiled module builds against (python3-dev).
set -euo pipefail
PYTHON=${PYTHON:-python3}
packages=(g++ make libstdc++6 libgcc-s1 libquadmath0 libgomp1 libblas3)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ! "$PYTHON" -c "import ensurepip, venv" >/dev/null 2>&1; then
    missing+=(python3-venv)
fi
headers=$("$PYTHON" -c "import sysconfig; print(sysconfig.get_paths()['include'])" 2>/dev/null || true)
if [ -z "$headers" ] || [ ! -f "$headers/Python.h" ]; then
    missing+=(python3-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing Debian packages: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
