#!/usr/bin/env bash
# Installs the page tests' npm packages (playwright-core, which drives Debian's
# chromium) with `npm ci`, exactly as package-lock.json pins them, unless that
# version is installed already. node_modules is never committed (.gitignore).
set -euo pipefail
cd "$(dirname "$0")"
if [ -f node_modules/.package-lock.json ] && cmp -s <(node -e 'const l=require("./package-lock.json");console.log(JSON.stringify(l.packages["node_modules/playwright-core"]))') \
     <(node -e 'const l=require("./node_modules/.package-lock.json");console.log(JSON.stringify(l.packages["node_modules/playwright-core"]))'); then
  exit 0
fi
npm ci --no-audit --no-fund
