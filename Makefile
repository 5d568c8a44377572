# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all build configure test demo bench asan clean

# The build's own sub-makes would announce every directory they enter.
MAKEFLAGS += --no-print-directory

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

# Every suite under AddressSanitizer. The interpreters are not built with it, so the runtime
# (and libstdc++, whose exceptions it must intercept) is preloaded.
asan:
	cmake -S . -B $(BUILD)-asan -DVEXTRA_ASAN=ON $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD)-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libstdc++.so)" \
	  ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan
