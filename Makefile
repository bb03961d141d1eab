# Every target sets itself up: missing Debian packages are installed first, then CMake builds.
# JOBS: how many compiler processes (and, for make test, test processes) run at once.
JOBS ?= $(shell nproc)
# make install puts the game (stripped), its desktop entry, icons and metainfo here (the per-user place by default).
PREFIX ?= $(HOME)/.local

# make fuzz runs every fuzz target this long (seconds); CI runs a one-minute round.
FUZZ_SECONDS ?= 1800

.PHONY: play install test bench deps build-release build-game build-debug sanitize fuzz build-arm64 test-arm64 \
	web-deps page-prebuilt build-web-headless test-web test-web-page test-web-app bench-web web play-web clean

# Playing needs the game alone, not the tests and benchmarks the release build also holds.
play: build-game
	./build/release/ironhouse $(ARGS)

install: build-game
	cmake --install build/release --prefix "$(PREFIX)" --strip
	@command -v update-desktop-database >/dev/null && update-desktop-database -q "$(PREFIX)/share/applications" || true
	@command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$(PREFIX)/share/icons/hicolor" || true
	@echo "Installed: $(PREFIX)/bin/ironhouse and its entry in $(PREFIX)/share/applications"

test: build-debug
	ctest --preset debug -j $(JOBS)

# The engine's benchmarks, then the window's own (frame and start-up) under a virtual display
# tall enough for a phone's 1080x2400, then the frames again on two rasterizer threads (a
# phone's processor budget).
XVFB = xvfb-run -a -s "-screen 0 2400x2400x24"
bench: build-release
	./build/release/bench/ironhouse_bench $(ARGS)
	$(XVFB) ./build/release/bench/window/ironhouse_window_bench $(WINDOW_ARGS)
	$(XVFB) ./build/release/bench/window/ironhouse_window_bench --only frame --threads 2 $(WINDOW_ARGS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# The 64-bit ARM build: cross-compiled, its tests run under qemu-aarch64.
build-arm64:
	@bash scripts/install-deps --arm64
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)

test-arm64: build-arm64 build-debug
	ctest --preset arm64 -j $(JOBS)

# The phone's build: the game as WebAssembly. Its headless runner plays the scenarios under node.
web-deps:
	@JOBS=$(JOBS) bash scripts/install-deps --web

build-web-headless: web-deps build-debug
	cmake --preset web-headless
	cmake --build --preset web-headless -j $(JOBS)

# The page tests' driver (puppeteer-core from npm), again whenever its lock file changes.
WEB_DRIVER = tests/web/node_modules/.package-lock.json
$(WEB_DRIVER): tests/web/package-lock.json
	npm ci --prefix tests/web --no-audit --no-fund --silent

# The scenarios under node, then the page's own tests in Chromium.
test-web: build-web-headless web $(WEB_DRIVER)
	ctest --preset web-headless -j $(JOBS)
	$(PAGE_TESTS)
	$(APP_TEST)

# The page in Debian's Chromium at a phone's viewport, by touch (tests/web): one file at a time,
# as each runs a Chromium of its own on software rendering.
PAGE_TESTS = cd tests/web && node --test page.test.js && node --test first_session.test.js && node --test runs.test.js
test-web-page: web $(WEB_DRIVER)
	$(PAGE_TESTS)

# The page as a phone's app: its manifest, the offline copy and an offline start, in Chromium.
APP_TEST = node tests/web/installable.mjs build/web/page
test-web-app: web $(WEB_DRIVER)
	$(APP_TEST)

# The page against the native window, in one run: download size, first gym frame, frame cost.
bench-web: web build-release $(WEB_DRIVER)
	$(XVFB) node bench/web/page_vs_native.mjs $(ARGS)

# The native program that makes what the page ships prebuilt (its font atlas and navigation
# meshes), in the debug tree that the tests build too.
page-prebuilt: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS) --target ironhouse_page_prebuilt

# The page, in build/web/page: any static web server can serve that folder.
web: web-deps page-prebuilt
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# Serves the page on 127.0.0.1:8080 (HOST=0.0.0.0: to a phone on the same network; PORT=N).
play-web: web
	python3 scripts/serve-web build/web/page

deps:
	@bash scripts/install-deps

build-release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

build-game: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target ironhouse

build-debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

clean:
	rm -rf build
