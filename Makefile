# Thin wrapper over CMake: `make run` builds and runs the self-check executable, `make test` also
# runs every unit test, `make bench` measures the package beside its peers and writes
# bench/RESULTS.md (BENCH_REPS repetitions of each runtime figure, BENCH_COMPILE_REPS of each
# compile).
# `make fuzz` builds the libFuzzer targets (clang) in build-fuzz; scripts/fuzz runs them.
BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_REPS ?= 5
BENCH_COMPILE_REPS ?= 3

.PHONY: deps configure build run test bench clean fuzz

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/assert/assert_test

test: run
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The peers are benchmark-only dependencies: installed here, not by `deps`. A peer that cannot be
# installed or built is reported as missing in bench/RESULTS.md.
bench:
	@bash scripts/install-deps --bench || echo "bench: not all peers installed" >&2
	@$(MAKE) --no-print-directory build
	@cmake --build $(BUILD) -j $(JOBS) --target side_by_side || echo "bench: not all built" >&2
	@python3 bench/results.py --build $(BUILD) --reps $(BENCH_REPS) \
	  --compile-reps $(BENCH_COMPILE_REPS) --out bench/RESULTS.md

FUZZ_BUILD ?= build-fuzz
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASSERT_FUZZ=ON \
		-DCMAKE_CXX_COMPILER=clang++-14 > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

clean:
	@rm -rf $(BUILD)
