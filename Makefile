# The two commands a new machine needs: `make run` and `make test`.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test bench fuzz install format clean

all: build

setup:
	@bash scripts/setup.sh

# Every part on (CMakePresets.json); the configure ends with what it builds and stops when
# something a part needs is missing.
configure: setup
	@cmake --preset release -B $(BUILD)

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build
	@bash scripts/test.sh $(BUILD)

bench: build
	@bash scripts/bench.sh $(BUILD)

fuzz: setup
	@bash scripts/fuzz.sh $(or $(FUZZ_SECONDS),300) $(BUILD)

install: build
	@cmake --install $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
