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

# CMake's own makes, run by `cmake --build` under this one, print no "Entering/Leaving directory"
# lines: each step says what it does in a line of its own instead.
MAKEFLAGS += --no-print-directory
SELF_CHECK = $(BUILD)/assert/assert_test

deps:
	@bash scripts/install-deps

configure: deps
	@echo "make: configure $(BUILD)/ (RelWithDebInfo)"
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@echo "make: build $(BUILD)/ (-j $(JOBS))"
	@cmake --build $(BUILD) -j $(JOBS)

# Each ends with the count of what ran, and the status of the run.
run: build
	@echo "make run: $(SELF_CHECK)"
	@status=0; $(SELF_CHECK) || status=$$?; \
	  if [ $$status -le 1 ]; then \
	    echo "make run: $$($(SELF_CHECK) -test.list . | wc -l) checks ran"; \
	  else echo "make run: the self-check ended abnormally (status $$status)"; fi; \
	  exit $$status

test: run
	@echo "make test: ctest in $(BUILD)/ (-j $(JOBS))"
	@cd $(BUILD) && status=0; ctest --output-on-failure -j $(JOBS) || status=$$?; \
	  echo "make test: $$(ctest -N | sed -n 's/^Total Tests: //p') tests ran"; exit $$status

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
