# The two commands of the README, plus developer targets. Each installs what a fresh Debian 12
# machine lacks when it runs as root.

BUILD    ?= build/release
ASAN     ?= build/asan
FUZZDIR  ?= build/fuzz
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: all deps build test run asan fuzz bench clean

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Builds and runs every test: the unit tests, the corpus runners and the integration tests.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Builds and runs the main job: the demo application peer drives the helper over a socketpair.
run: build
	bash tools/run-demo.sh $(BUILD)

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang.
asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DZW_SANITIZE=address,undefined -DZW_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

# Builds every libFuzzer target with clang (ASan + UBSan) and runs each for FUZZ_SECONDS.
fuzz: deps
	cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DZW_FUZZ=ON -DZW_SANITIZE=address,undefined -DZW_BENCH=OFF
	cmake --build $(FUZZDIR) -j $(JOBS) --target zw_fuzzers
	bash tools/run-fuzzers.sh $(FUZZDIR) $(FUZZ_SECONDS)

# Builds every benchmark; run them from $(BUILD)/bench/.
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target zw_benchmarks

clean:
	rm -rf build
