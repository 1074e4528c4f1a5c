// CPU time of each of a process's threads by their names, from Linux's /proc,
// in hundredths of a second (so that a count over S seconds divided by S is
// the share of a core in percent): which of a renderer's threads is busy.
// Read from schedstat, in nanoseconds: a page thread busy 2 % of a core
// gathers only about 24 of stat's clock ticks in 12 s, too coarse to tell
// 1.2 from 1.4 times the floor. stat's ticks where schedstat is missing.
// A process or thread that ended meanwhile counts for nothing.
import { readdirSync, readFileSync } from 'node:fs';

const cpuOf = (task) => {
  try {
    return Number(readFileSync(`${task}/schedstat`, 'utf8').split(' ')[0]) / 1e7;
  } catch {
    const fields = readFileSync(`${task}/stat`, 'utf8').split(') ')[1].split(' ');
    return Number(fields[11]) + Number(fields[12]);
  }
};

export const threadTicks = (pid) => {
  const byName = {};
  let names = [];
  try {
    names = readdirSync(`/proc/${pid}/task`);
  } catch {
    return byName;
  }
  for (const id of names) {
    try {
      const task = `/proc/${pid}/task/${id}`;
      const name = readFileSync(`${task}/comm`, 'utf8').trim();
      byName[name] = (byName[name] || 0) + cpuOf(task);
    } catch {
      // a thread that ended meanwhile
    }
  }
  return byName;
};
