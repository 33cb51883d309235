# Entry points for people and CI. Each target installs what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-asan fuzz fuzz-configure fuzz-build bench screens docs clean format
.PHONY: pie-browser-check

# The sanitizer build lives apart from the normal one. ASAN_TESTS names the
# test programs to build and run there (empty: all of them).
ASAN_DIR ?= build-asan
ASAN_TESTS ?=
empty :=
space := $(empty) $(empty)

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/app/mirabook $(ARGS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMB_SANITIZE=ON \
	  -DMB_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS) $(if $(ASAN_TESTS),--target $(ASAN_TESTS))
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS) \
	  $(if $(ASAN_TESTS),-R '^($(subst $(space),|,$(strip $(ASAN_TESTS))))$$')

# Each fuzz target runs FUZZ_SECONDS on its corpus (kept in the fuzz build,
# seeded from tests/fuzz/seeds); FUZZ_TARGETS picks some (empty: all).
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz-configure: deps
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DMB_FUZZ=ON -DMB_BUILD_TESTS=OFF -DMB_BUILD_BENCH=OFF $(CMAKE_FLAGS)

fuzz: fuzz-configure
	cmake --build $(FUZZ_DIR) -j $(JOBS) \
	  --target $(if $(FUZZ_TARGETS),$(addsuffix _fuzz,$(FUZZ_TARGETS)),fuzz_targets)
	scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Every target of the tree (libraries, programs, tools and the fuzz
# targets) compiled by clang in the fuzz build: what g++ lets pass and clang
# refuses shows here. CI's one clang build; `make fuzz` reuses it.
fuzz-build: fuzz-configure
	cmake --build $(FUZZ_DIR) -j $(JOBS)

bench: build
	scripts/run-bench $(BUILD_DIR)

# Pictures of every screen registered in tools/screens, on a small generated
# book, at the window's size, in English and Korean, light and dark:
# $(BUILD_DIR)/screens/<folder>/<Screen>_<language>_<mode>.png. A text too
# faint to read in the dark look fails the target (SCREENS_MODES=dark: that
# look alone, as CI runs it).
SCREENS_DIR ?= $(BUILD_DIR)/screens
SCREENS_MODES ?= light dark

screens: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make-book screens-gallery
	$(BUILD_DIR)/tools/make-book --home $(SCREENS_DIR)/book --records 300 --last-day 20260315 \
	  --force > /dev/null
	status=0; for language in en ko; do for mode in $(SCREENS_MODES); do \
	  $(BUILD_DIR)/tools/screens/screens-gallery --book $(SCREENS_DIR)/book --out $(SCREENS_DIR) \
	    --language $$language --mode $$mode || status=1; done; done; exit $$status

# The pie page in headless Chromium beside the in-app script host (opt-in;
# installs Debian's chromium when it is missing).
pie-browser-check: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target statistics_tests
	scripts/pie-browser-check $(BUILD_DIR)

# Rewrites the layer table of docs/ARCHITECTURE.md from the configured graph.
docs: configure
	cmake -DTABLE=$(BUILD_DIR)/layers.md -DDOC=docs/ARCHITECTURE.md -DWRITE=ON -P cmake/LayerTable.cmake

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)

# The PC manager's pages in headless chromium (opt-in; Debian's chromium is
# installed by this target only).
.PHONY: test-pages
test-pages: configure
	command -v chromium > /dev/null || (apt-get install -y --no-install-recommends chromium \
	  || sudo apt-get install -y --no-install-recommends chromium)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target pcmanager_pages_tests
	MB_CHROMIUM=$$(command -v chromium) $(BUILD_DIR)/tests/pcmanager/pages/pcmanager_pages_tests
