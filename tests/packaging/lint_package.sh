#!/usr/bin/env bash
# lintian on the package built for the tests: every tag is shown; an error or a warning fails.
set -eu
debs=("$1"/*.deb)
lintian --fail-on error,warning --display-level '>=pedantic' "${debs[@]}"
