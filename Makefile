JOBS ?= $(shell nproc)
BOOK ?= examples/swap-and-bond.book

# $(call build,PRESET[,TARGETS]) and $(call check,PRESET)
build = { test -f build/$(1)/build.ninja || cmake --preset $(1) --log-level=WARNING; } \
	&& cmake --build build/$(1) -j $(JOBS) $(if $(2),--target $(2))
check = ctest --test-dir build/$(1) -j $(JOBS) --output-on-failure --no-tests=error --timeout 900

.NOTPARALLEL:
.PHONY: run test test-linux test-windows xll clean
.PHONY: sanitize sanitize-address sanitize-thread
.PHONY: abuse abuse-failures soak fuzz
.PHONY: bench bench-windows
.PHONY: docs lint format
.PHONY: linux-packages windows-packages lint-packages fuzz-packages

test: test-linux test-windows

# The build's output goes to standard error, configuring included, so that standard output is the workbook's own.
run: linux-packages
	@{ $(call build,release,dravik-host); } >&2
	@build/release/bin/dravik-host "$(BOOK)"

test-linux: linux-packages
	$(call build,release)
	$(call check,release)

test-windows: windows-packages
	$(call build,windows)
	scripts/with-wine $(call check,windows)

sanitize: sanitize-address sanitize-thread

sanitize-address: linux-packages
	$(call build,address)
	$(call check,address)

# Only what has threads: the platform's and the engine's tests (the engine's run with 1 and 8 workers), the workbooks
# and the soak.
sanitize-thread: linux-packages
	$(call build,thread,test-addin-platform test-addin-engine test-addin-exports dravik-host dravik-soak)
	$(call check,thread) -R '^addin/(platform|engine|exports)$$|[.]book:|^soak:'

# The long form of the soak that `make test` runs for 1000 operations.
soak: linux-packages
	$(call build,release,dravik-soak)
	VJ_ENGINE_WORKERS=1 build/release/bin/dravik-soak --operations 100000 --seed 1
	VJ_ENGINE_WORKERS=8 build/release/bin/dravik-soak --operations 100000 --seed 8
	VJ_ENGINE_WORKERS=4 build/release/bin/dravik-soak --operations 3000 --seed 1 --lines 400

# Every argument of every function made hostile in turn, where the short form in the tests takes a sample.
abuse: linux-packages
	$(call build,address,test-abuse)
	DRAVIK_ABUSE=all build/address/bin/test-abuse --gtest_brief=1

# Every callback and automation call of every workbook, and a thousand of its allocations, failing one at a time.
abuse-failures: linux-packages
	$(call build,release,test-faults dravik-addin)
	scripts/abuse-failures $(JOBS) build/release/bin/test-faults

# libFuzzer on every parser, FUZZ_SECONDS (600) for each, three at a time. The short seeded form runs in the tests.
fuzz: fuzz-packages
	$(call build,fuzz,fuzz-targets)
	scripts/fuzz

bench: linux-packages
	$(call build,release,dravik-bench dravik-book-bench)
	build/release/bin/dravik-bench
	scripts/bench-books build/release/bin/dravik-book-bench

bench-windows: windows-packages
	$(call build,windows,dravik-book-bench)
	scripts/with-wine scripts/bench-books wine build/windows/bin/dravik-book-bench.exe

xll: windows-packages
	$(call build,windows,dravik-addin)
	@echo build/windows/bin/Dravik.xll

docs: linux-packages
	@{ $(call build,release,dravik-function-reference); } >&2
	build/release/bin/dravik-function-reference > docs/functions.md

lint: lint-packages linux-packages
	scripts/format --dry-run --Werror
	scripts/check-layers
	@{ $(call build,release,dravik-function-reference); } >&2
	@build/release/bin/dravik-function-reference | diff -u docs/functions.md - \
		|| { echo "docs/functions.md is not current: make docs" >&2; exit 1; }

format: lint-packages
	scripts/format -i

clean:
	rm -rf build

linux-packages:
	@scripts/install-packages g++ cmake ninja-build ccache libexpected-dev libfmt-dev libeigen3-dev \
		nlohmann-json3-dev googletest libbenchmark-dev

windows-packages: linux-packages
	@scripts/install-packages g++-mingw-w64-x86-64-posix wine wine64

fuzz-packages: linux-packages
	@scripts/install-packages clang-16 libclang-rt-16-dev

lint-packages:
	@scripts/install-packages clang-format
