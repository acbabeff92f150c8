# The two set-up commands: `make run` and `make test`. Both install missing Debian packages first.
JOBS      ?= $(shell nproc)
ARGS      ?=
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
RELEASE   := build/release
ASAN      := build/asan

.PHONY: all deps release asan run test test-release test-asan bench clean fuzz soak sim

all: release

deps:
	@bash tools/install-deps.sh

$(RELEASE)/build.ninja $(RELEASE)/Makefile:
	cmake -S . -B $(RELEASE) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release

$(ASAN)/build.ninja $(ASAN)/Makefile:
	cmake -S . -B $(ASAN) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF

release: deps
	@test -f $(RELEASE)/CMakeCache.txt || cmake -S . -B $(RELEASE) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE) -j $(JOBS)

asan: deps
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)

run: release
	$(RELEASE)/vantorel $(ARGS)

test-release: release
	bash tools/run-tests.sh $(RELEASE)

test-asan: asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  bash tools/run-tests.sh $(ASAN)

test: test-release test-asan

SIM_ARGS ?= --skills 0,1 --seeds 20 --jobs 4
sim: release
	/usr/bin/python3 tools/sim/sim.py --binary $(RELEASE)/vantorel $(SIM_ARGS)

bench: release
	@for b in $(RELEASE)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.5; done

clean:
	rm -rf build

# Longer runs of the seeded checks: the readers' fuzz targets under the sanitizers, and the store
# killed 1,000 times.
FUZZ_CASES ?= 20000
fuzz: asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  VANTOREL_FUZZ_CASES=$(FUZZ_CASES) $(ASAN)/tests/test_fuzz

soak: release
	VANTOREL_STORE_KILLS=1000 $(RELEASE)/tests/test_engine_store --gtest_filter='StoreKillTest.*'
