# The two commands of the README:
#   make run   installs what building and running need, builds and starts dremo
#   make test  installs that and the test tools, builds and runs every test,
#              once normally and once under the address and undefined-behaviour sanitizers
# and for an install from a built folder (make build-run first):
#   make install [PREFIX=/usr/local]   cmake --install (DESTDIR is honoured)
#   make uninstall                     removes what the last install made
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
FUZZ  ?= build-fuzz
FUZZ_SECONDS ?= 60
CTEST_ARGS ?=
PREFIX ?= /usr/local

.PHONY: all deps deps-run build build-run build-asan build-fuzz test test-plain test-asan test-fuzz run bench clean install uninstall

all: build

deps:
	@bash scripts/deps.sh test

deps-run:
	@bash scripts/deps.sh run

# Everything: the program, its tests and the benchmarks.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DDREMO_BUILD_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program. A build folder made here leaves the tests and the benchmarks
# out (the libraries they need are not installed for it); one that make build
# has made keeps them.
build-run: deps-run
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  echo cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DDREMO_BUILD_BENCH=OFF; \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DDREMO_BUILD_BENCH=OFF; \
	else \
	  echo cmake -S . -B $(BUILD); \
	  cmake -S . -B $(BUILD); \
	fi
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

run: build-run
	@if [ -x $(BUILD)/bin/dremo ]; then \
	  exec $(BUILD)/bin/dremo; \
	else \
	  echo "dremo was not built: Qt 6 Widgets was not found (see the cmake output above)." >&2; exit 1; \
	fi

bench: build
	bash bench/run.sh $(BUILD)

# They never build: an install run through sudo leaves the build folder to
# its owner.
install:
	@[ -f $(BUILD)/cmake_install.cmake ] || { echo "no build in $(BUILD): run make build-run first" >&2; exit 1; }
	cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P packaging/Uninstall.cmake

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
