# The two commands of the README, plus developer targets. Each installs what a fresh Debian 12
# machine lacks when it runs as root; with everything present none touches the network, and only
# `bench` installs the optional packages (benchmark peers, ccache).
#
# Warnings are errors only when asked for (CI runs with WERROR=1), so a newer compiler's new
# warning does not break a user's build. CMAKE_ARGS passes further options to every configure.

BUILD    ?= build/release
BENCHDIR ?= build/bench
# The sanitizer build holds the tests, the tools and the libFuzzer targets in one tree, so its
# libraries compile once for all of them (`make asan` and `make fuzz` share it).
ASAN     ?= build/asan
FUZZDIR  ?= $(ASAN)
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 20
WERROR   ?= 0
CMAKE_ARGS ?=
# A test that runs longer than this many seconds fails (tests that set a TIMEOUT keep theirs).
TEST_TIMEOUT ?= 300
# The sanitizer build runs several times slower.
ASAN_TEST_TIMEOUT ?= 900
# Extra ctest arguments for the sanitizer suite (CI leaves out the corpus runners, which the
# release suite has just run: ASAN_CTEST_ARGS="-LE corpus").
ASAN_CTEST_ARGS ?=
# Each step prints its wall and CPU seconds (and records them under ZW_COST_DIR when set).
STEP = bash $(CURDIR)/tools/ci-cost.sh step

# Line tables only (-g1): backtraces keep file and line, and a full build stays a few GB, which
# a CI machine's disk holds.
CONFIGURE = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
            -DZW_WERROR=$(if $(filter 1 ON on yes,$(WERROR)),ON,OFF) $(CMAKE_ARGS)
CLANG_SANITIZED = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
                  -DZW_SANITIZE=address,undefined -DZW_BENCH=OFF
# The sanitizer build is at -O1, as libFuzzer builds usually are: the sanitizers' checks are the
# same, the build costs about a third less, and the tests and short fuzz runs lose little speed to
# it. Its libraries carry libFuzzer's coverage hooks (ZW_FUZZ), so the fuzz targets link against
# the very libraries the tests ran.
SANITIZED = $(CONFIGURE) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" $(CLANG_SANITIZED) -DZW_FUZZ=ON

.PHONY: all deps configure build test run configure-asan asan fuzz fuzz-runs bench clean

all: build

deps:
	@$(STEP) deps bash tools/install-deps.sh

# Configuring again is quick and picks up a changed WERROR or CMAKE_ARGS.
configure: deps
	$(STEP) configure cmake -S . -B $(BUILD) $(CONFIGURE)

build: configure
	$(STEP) build cmake --build $(BUILD) -j $(JOBS)

# Builds and runs every test: the unit tests, the corpus runners and the integration tests.
test: build
	$(STEP) ctest ctest --test-dir $(BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

# Builds only what the demo needs, then runs it: the demo application peer drives the helper.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target ZelkoraVedoveVazuva demo-peer
	bash tools/run-demo.sh $(BUILD)

configure-asan: deps
	$(STEP) configure-asan cmake -S . -B $(ASAN) $(SANITIZED)

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang;
# the build holds the fuzz targets too.
asan: configure-asan
	$(STEP) build-asan cmake --build $(ASAN) -j $(JOBS)
	$(STEP) ctest-asan ctest --test-dir $(ASAN) --output-on-failure --timeout $(ASAN_TEST_TIMEOUT) -j $(JOBS) $(ASAN_CTEST_ARGS)

# Builds every libFuzzer target (in the sanitizer build) and runs each for FUZZ_SECONDS.
fuzz: configure-asan
	$(STEP) build-fuzz cmake --build $(FUZZDIR) -j $(JOBS) --target zw_fuzzers
	$(STEP) fuzz-runs bash tools/run-fuzzers.sh $(FUZZDIR) $(FUZZ_SECONDS)

# Runs the fuzz targets already built (after `make asan`).
fuzz-runs:
	$(STEP) fuzz-runs bash tools/run-fuzzers.sh $(FUZZDIR) $(FUZZ_SECONDS)

# Builds every benchmark in a folder of its own, without the script engine's self-checks (which
# the product, `test` and `asan` builds keep) and with the benchmarks' own files optimized (the
# other builds only keep them compiling); run them from $(BENCHDIR)/bench/.
bench:
	@bash tools/install-deps.sh --bench
	cmake -S . -B $(BENCHDIR) $(CONFIGURE) -DVEMLA_CHECKED=OFF -DZW_BENCH_MEASURE=ON
	cmake --build $(BENCHDIR) -j $(JOBS) --target zw_benchmarks

clean:
	rm -rf build
