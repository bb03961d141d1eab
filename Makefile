# Every target sets itself up: missing Debian packages are installed first, then CMake builds.
JOBS ?= $(shell nproc)

.PHONY: play test bench deps build-release build-debug sanitize clean

play: build-release
	./build/release/ironhouse $(ARGS)

test: build-debug
	ctest --preset debug -j $(JOBS)

bench: build-release
	./build/release/ironhouse_bench $(ARGS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

deps:
	@bash scripts/install-deps

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

clean:
	rm -rf build
