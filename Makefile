# `make demo` and `make test` set everything up on a fresh machine, then run.
PYTHON ?= python3
VENV   := .venv
PY     := $(VENV)/bin/python
DEPS   := $(VENV)/.deps-installed

.PHONY: setup build demo test bench clean

setup: build

$(DEPS): requirements.txt scripts/setup-system.sh
	bash scripts/setup-system.sh
	test -x $(PY) || $(PYTHON) -m venv $(VENV)
	$(PY) -m pip install -q -r requirements.txt
	@$(PY) -c "import openseespy.opensees" >/dev/null 2>&1 || { \
	  echo "ERROR: 'import openseespy.opensees' fails in $(VENV): OpenSees is not usable on this machine." >&2; \
	  $(PY) -c "import openseespy.opensees"; exit 1; }
	touch $@

# The build directory under build/ keeps rebuilds incremental.
build: $(DEPS)
	$(PY) -m pip install -q --no-build-isolation --no-deps .

demo: setup
	MPLBACKEND=Agg $(PY) examples/frame_analysis.py

test: setup
	MPLBACKEND=Agg $(PY) -m pytest -q tests

# opsvis is the peer package bench/views.py compares with: installed here only, never a dependency.
bench: setup
	$(PY) -m pip install -q --no-deps opsvis
	for b in bench/*.py; do MPLBACKEND=Agg $(PY) $$b || exit 1; done

clean:
	rm -rf build out
