#!/usr/bin/env bash
# lintian on the package built for the tests: every tag is shown, an error fails.
set -eu
debs=("$1"/*.deb)
lintian --fail-on error --display-level '>=pedantic' "${debs[@]}"
