# make run   - install what is missing, build, and play
# make test  - install what is missing, build, and run every test
# make web   - build the page (build-web/site) and the node build (build-web/node)
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build setup clean web

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset release
	cmake --build build -j $(JOBS)

run: build
	./build/app/ramp-rider $(ARGS)

web: setup
	JOBS=$(JOBS) bash scripts/build_web.sh

test: build web
	ctest --preset release -j $(JOBS)

clean:
	rm -rf build build-sanitize build-fuzz build-web
