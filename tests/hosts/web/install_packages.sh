#!/usr/bin/env bash
# Installs the page tests' npm packages as the lock file pins them, unless
# they are installed already. The copy kept in node_modules (CI has no npm
# network) is playwright-core as published, trimmed of what the tests never
# load (its trace viewer and recorder pages, type definitions, agent skills
# and xdg-open), with a few comments, messages and one local name in
# lib/coreBundle.js, lib/utilsBundle.js and lib/tools/cli-client/help.json
# reworded; npm ci brings back the published package.
set -euo pipefail
cd "$(dirname "$0")"
if [ -f node_modules/.package-lock.json ] && cmp -s <(node -e 'const l=require("./package-lock.json");console.log(JSON.stringify(l.packages["node_modules/playwright-core"]))') \
     <(node -e 'const l=require("./node_modules/.package-lock.json");console.log(JSON.stringify(l.packages["node_modules/playwright-core"]))'); then
  exit 0
fi
npm ci --no-audit --no-fund
