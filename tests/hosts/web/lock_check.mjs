// The page tests' npm packages, as package-lock.json pins them: each must run
// on Debian 12's own node, and none may be kept in git (npm ci installs them).
// usage: node lock_check.mjs
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const debianNode = [18, 20, 4];  // bookworm's nodejs

const parse = (text) => text.split('.').map(Number);
const compare = (a, b) => {
  for (let i = 0; i < 3; ++i) if ((a[i] ?? 0) !== (b[i] ?? 0)) return (a[i] ?? 0) - (b[i] ?? 0);
  return 0;
};
// A range of comparators ("||" between alternatives, spaces between the terms
// of one); only the forms npm packages' engines use here are read.
function admits(range, version) {
  return range.split('||').some((part) => part.trim().split(/\s+/).every((term) => {
    const m = /^(>=|<=|>|<|=)?v?(\d+(?:\.\d+){0,2})$/.exec(term);
    if (!m) throw new Error(`cannot read the engines range '${range}'`);
    const c = compare(version, parse(m[2]));
    return { '>=': c >= 0, '<=': c <= 0, '>': c > 0, '<': c < 0, '=': c === 0, undefined: c === 0 }[m[1]];
  }));
}

const problems = [];
const lock = JSON.parse(readFileSync(join(here, 'package-lock.json'), 'utf8'));
for (const [name, entry] of Object.entries(lock.packages)) {
  const range = entry.engines?.node;
  if (name && range && !admits(range, debianNode))
    problems.push(`${name} ${entry.version} needs node ${range}; Debian 12 has ${debianNode.join('.')}`);
}
let tracked = '';
try {
  tracked = execFileSync('git', ['-C', here, 'ls-files', 'node_modules'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
} catch {
  // Not a git checkout (a source tarball): nothing is committed to look at.
}
if (tracked) problems.push(`node_modules is kept in git (${tracked.split('\n')[0]} ...): npm ci installs it from the lock file`);
for (const p of problems) console.error(`lock_check: ${p}`);
process.exit(problems.length ? 1 : 0);
