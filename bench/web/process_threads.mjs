// CPU time (clock ticks, 100 a second) of each of a process's threads by
// their names, from Linux's /proc: which of a renderer's threads is busy.
// A process or thread that ended meanwhile counts for nothing.
import { readdirSync, readFileSync } from 'node:fs';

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
      const name = readFileSync(`/proc/${pid}/task/${id}/comm`, 'utf8').trim();
      const fields = readFileSync(`/proc/${pid}/task/${id}/stat`, 'utf8').split(') ')[1].split(' ');
      byName[name] = (byName[name] || 0) + Number(fields[11]) + Number(fields[12]);
    } catch {
      // a thread that ended meanwhile
    }
  }
  return byName;
};
