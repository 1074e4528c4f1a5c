# make run   - install what is missing, build the game alone (optimised), and play
# make test  - install what is missing, build, and run every test
# make web   - build the page (build-web/site) and the node build (build-web/node)
# make deb   - install what is missing and build the Debian package in build-deb/
# make windows - install what is missing and cross-build the Windows zip in build-windows/
# make arm64 - the same package and the libretro core for 64-bit ARM, cross-built in build-arm64/
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build game setup clean web deb arm64 windows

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
test: build web arm64 windows
	ctest --preset release -j $(JOBS) -LE slow

# Built with all of Debian's hardening flags, as Debian's own packages are:
# $(call debian_package,FOLDER,ARCH,CMAKE ARGUMENTS) configures, builds,
# packages and checks the package for Debian's architecture ARCH.
deb arm64: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
define debian_package
	export DEB_HOST_ARCH=$(2) && \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_BENCH=OFF -DBUILD_TESTING=OFF $(3)
	cmake --build $(1) -j $(JOBS)
	cd $(1) && cpack
	lintian --fail-on error,warning $(1)/ramp-rider_*_$(2).deb
endef

deb:
	@bash scripts/setup.sh play deb
	$(call debian_package,build-deb,$$(dpkg --print-architecture))

# The package, and the core with its description in build-arm64/libretro/ to
# copy to a RetroArch of another system (a handheld's): stripped, as packaged.
arm64:
	@bash scripts/setup.sh arm64 deb
	$(call debian_package,build-arm64,arm64,--toolchain $(CURDIR)/cmake/toolchains/aarch64-linux-gnu.cmake)
	mkdir -p build-arm64/libretro
	aarch64-linux-gnu-strip --strip-unneeded -o build-arm64/libretro/ramp_rider_libretro.so build-arm64/hosts/libretro/ramp_rider_libretro.so
	cp build-arm64/hosts/libretro/ramp_rider_libretro.info build-arm64/libretro/

# The libraries it builds from Debian's sources stay in build-windows/deps
# (scripts/build_windows.sh); the tests run the zip under wine.
windows:
	@bash scripts/setup.sh windows
	JOBS=$(JOBS) bash scripts/build_windows.sh

clean:
	rm -rf build build-play build-sanitize build-fuzz build-web build-deb build-arm64 build-windows
