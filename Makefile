# make run   - install what is missing, build the game alone (optimised), and play
# make test  - install what is missing, build, and run every test
# make web   - build the page (build-web/site) and the node build (build-web/node)
# make deb   - install what is missing and build the Debian package in build-deb/
# make windows - install what is missing and cross-build the Windows zip in build-windows/
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build game setup clean web deb windows

# Each target installs only what it needs (scripts/setup.sh names the groups).
setup:
	@bash scripts/setup.sh play test web deb

build: setup
	cmake --preset release
	cmake --build build -j $(JOBS)

# Only the program, optimised, in build-play: no tests, no benchmarks.
game:
	@bash scripts/setup.sh play
	cmake --preset play
	cmake --build --preset play -j $(JOBS)

run: game
	./build-play/app/ramp-rider $(ARGS)

web:
	@bash scripts/setup.sh web
	JOBS=$(JOBS) bash scripts/build_web.sh

# The slow real-time test (a whole demo game in the terminal) runs in .ci/run.
# The sound checked at a real server's sink (label sound) runs alone, the
# other tests waiting meanwhile, so that their load does not stall it.
test: build web windows
	ctest --preset release -j $(JOBS) -LE slow

# Built with all of Debian's hardening flags, as Debian's own packages are.
deb: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
deb:
	@bash scripts/setup.sh play deb
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack
	lintian --fail-on error,warning build-deb/ramp-rider_*.deb

# The libraries it builds from Debian's sources stay in build-windows/deps
# (scripts/build_windows.sh); the tests run the zip under wine.
windows:
	@bash scripts/setup.sh windows
	JOBS=$(JOBS) bash scripts/build_windows.sh

clean:
	rm -rf build build-play build-sanitize build-fuzz build-web build-deb build-windows
