# The two commands of the README:
#   make run   installs what is missing, builds and starts dremo
#   make test  installs what is missing, builds and runs every test,
#              once normally and once under the address and undefined-behaviour sanitizers
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
CTEST_ARGS ?=

.PHONY: all deps build build-asan test test-plain test-asan run bench clean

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

test: test-plain test-asan

run: build
	@if [ -x $(BUILD)/bin/dremo ]; then \
	  exec $(BUILD)/bin/dremo; \
	else \
	  echo "dremo: the program itself is not built yet; only the core library and its tests exist."; \
	fi

bench: build
	bash bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN)
