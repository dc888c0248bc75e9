# `make demo` and `make test` set everything up on a fresh machine, then run.
# PYTHON=python3.12 names the interpreter (default: python3 when it is 3.10 to 3.13, else the newest
# of python3.13 ... python3.10 found); DEPS=oldest installs the lowest supported releases instead of
# the newest; VENV names the environment's folder. scripts/setup.sh does the set-up.
PYTHON ?=
DEPS   ?= newest
VENV   ?= .venv
export PYTHON DEPS VENV
PY     := $(VENV)/bin/python
MODULE := $(VENV)/.module-installed
SOURCES := $(shell find src -type f) CMakeLists.txt pyproject.toml

# The sanitizer build lives in a build directory of its own and is loaded ahead of the installed
# module through PYTHONPATH, in the test process and in every child process it starts. It is built
# without NDEBUG, so pybind11 checks that the interpreter's lock is held at every change of a
# reference count: a Python object released without it (a thread's unwinding as the process ends)
# aborts the test that caused it.
SAN_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1 -D_GLIBCXX_ASSERTIONS

.PHONY: setup build demo test sanitize format bench docs clean

# The set-up runs every time (it is quick when nothing changed and remakes an environment made for
# another interpreter); the module is then rebuilt only when a source or the environment changed.
setup:
	@bash scripts/setup.sh
	@$(MAKE) --no-print-directory $(MODULE)

# The build directory under build/, which only this command names, keeps rebuilds incremental (one
# per interpreter: {wheel_tag}). Any other pip install of the source tree builds in pip's own
# temporary folder and leaves build/ alone. This build, the one the tests run on, fails on any
# warning in the project's own sources; other builds only show them.
BUILD_DIR := build/{wheel_tag}
STRICT    := --config-settings=cmake.define.RV_WARNINGS_AS_ERRORS=ON

$(MODULE): $(VENV)/.deps-installed $(SOURCES)
	@echo "==> building and installing the module into $(VENV) (the first build: about 2 minutes)"
	$(PY) -m pip install -q --no-build-isolation --no-deps --config-settings=build-dir=$(BUILD_DIR) $(STRICT) .
	touch $@

build: setup

demo: setup
	MPLBACKEND=Agg $(PY) examples/frame_analysis.py

test: setup
	MPLBACKEND=Agg $(PY) -m pytest -q tests

# The test suite against a build with AddressSanitizer and UndefinedBehaviorSanitizer: any report
# ends the process that made it, so it fails the run instead of passing with a test's output.
# The live-model fuzz runs a fixed, seeded share of its mutations there, to stay within its time.
# One build directory per interpreter (cpython-3NN), loaded ahead of the installed module.
sanitize: setup
	@san=$(abspath build)/sanitize-$$($(PY) -c 'import sys; print(sys.implementation.cache_tag)') && \
	echo "==> the sanitizer build in $$san" && \
	$(VENV)/bin/cmake -S . -B $$san -G Ninja -DCMAKE_MAKE_PROGRAM=$(abspath $(VENV)/bin/ninja) \
	  -DCMAKE_BUILD_TYPE=None -DPython_EXECUTABLE=$(abspath $(PY)) \
	  -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null && \
	$(VENV)/bin/cmake --build $$san && \
	LD_PRELOAD="$$(g++ -print-file-name=libasan.so) $$(g++ -print-file-name=libubsan.so)" \
	ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	PYTHONPATH=$$san MPLBACKEND=Agg RV_FUZZ_SHARE=0.5 $(PY) -m pytest -q -p no:cacheprovider tests

# The sources laid out in place, the C++ by .clang-format and the Python by ruff, whose lint then
# fixes what it can (its settings in pyproject.toml); a lint error it cannot fix fails the target,
# named. CI fails when this changes a file.
format:
	@bash scripts/setup.sh
	$(VENV)/bin/clang-format -i $$(find src -name '*.cpp' -o -name '*.h' | sort)
	$(VENV)/bin/ruff format .
	$(VENV)/bin/ruff check --fix .

# The pictures of docs/, made anew from the three examples (docs/make_pictures.py).
docs: setup
	$(PY) docs/make_pictures.py docs

# opsvis is the peer package bench/views.py compares with: installed here only, never a dependency.
bench: setup
	$(PY) -m pip install -q --no-deps opsvis
	for b in bench/*.py; do MPLBACKEND=Agg $(PY) $$b || exit 1; done

# Everything make made, the environments included: the next run sets them up anew.
clean:
	rm -rf build out .venv .venv-*
