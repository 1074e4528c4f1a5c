# make run   - install what is missing, build, and play
# make test  - install what is missing, build, and run every test
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build setup clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset release
	cmake --build build -j $(JOBS)

run: build
	./build/app/ramp-rider $(ARGS)

# The slow real-time test (a whole demo game in the terminal) runs in .ci/run.
test: build
	ctest --preset release -j $(JOBS) -LE slow

clean:
	rm -rf build build-sanitize build-fuzz
