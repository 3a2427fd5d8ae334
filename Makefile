# The two commands of the README:
#   make run   installs what is missing, builds and starts dremo
#   make test  installs what is missing, builds and runs every test,
#              once normally and once under the address and undefined-behaviour sanitizers
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
FUZZ  ?= build-fuzz
FUZZ_SECONDS ?= 60
CTEST_ARGS ?=

.PHONY: all deps build build-asan build-fuzz test test-plain test-asan test-fuzz run bench clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DDREMO_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) $(CTEST_ARGS)

test-asan: build-asan
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -LE no-sanitizer $(CTEST_ARGS)

# The list and its check driven by a coverage-guided fuzzer against a
# reference model, for a bounded time, in its own clang build.
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDREMO_FUZZ=ON -DDREMO_BUILD_BENCH=OFF -DDREMO_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_due_check

test-fuzz: build-fuzz
	ctest --test-dir $(FUZZ) --output-on-failure -L fuzz

test: test-plain test-asan test-fuzz

run: build
	@if [ -x $(BUILD)/bin/dremo ]; then \
	  exec $(BUILD)/bin/dremo; \
	else \
	  echo "dremo was not built: Qt 6 Widgets was not found (see the cmake output above)." >&2; exit 1; \
	fi

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
