# The two commands a new machine needs: `make run` and `make test`.
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup configure build run test bench fuzz compare install format clean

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

# Reading mode against Chromium (tools/compare_with_chromium.js, figures in bench/README.md):
# needs $(BUILD)/ovix-render and playwright-core in tests/e2e. PAGES and WIDTH replace the
# defaults, the Rust book chapters and Debian's HTML documents this machine has.
RUST_BOOK := $(HOME)/.rustup/toolchains/nightly-x86_64-unknown-linux-gnu/share/doc/rust/html/book
COMPARE_PAGES := $(wildcard $(addprefix $(RUST_BOOK)/,ch01-02-hello-world.html \
	ch04-01-what-is-ownership.html ch08-02-strings.html ch10-02-traits.html print.html)) \
	bench/pages/zh_news.html $(wildcard /usr/share/doc/python3/python-policy.html \
	/usr/share/doc/base-passwd/users-and-groups.html /usr/share/doc/nodejs/api/url.html \
	/usr/share/doc/zlib1g-dev/examples/zlib_how.html /usr/share/doc/libxslt1-dev/html/internals.html)

compare:
	@node tools/compare_with_chromium.js --build $(BUILD) --width $(or $(WIDTH),1000) $(or $(PAGES),$(COMPARE_PAGES))

install: build
	@cmake --install $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
