# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all build configure test demo bench clean

all: build

# Configure every time: it is quick, and it picks up subsystem folders added since the last run.
configure:
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@for py in $$(sed -n 's/^VEXTRA_PYTHONS:STRING=//p' $(BUILD)/CMakeCache.txt | tr ';' ' '); do \
	  ver=$$($$py -c 'import sys; print("%d.%d" % sys.version_info[:2])'); \
	  echo "== Python $$ver"; \
	  PYTHONPATH=$(BUILD)/py/$$ver $$py examples/demo.py || exit 1; \
	done

bench: build
	cmake --build $(BUILD) --target bench

clean:
	rm -rf $(BUILD)
