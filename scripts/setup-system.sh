#!/usr/bin/env bash
# Debian packages the build and the OpenSees wheel need: a C++ compiler, and the C++/Fortran
# runtimes that openseespylinux's opensees.so links against from the system.
set -euo pipefail
packages=(g++ make libstdc++6 libgcc-s1 libquadmath0 libgomp1)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing Debian packages: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
