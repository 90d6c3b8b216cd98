// Records node's output of every job-order script (job_order/NAME.js) as job_order/NAME.expected:
// each script runs in a node process of its own through vm.runInThisContext, with print writing
// the String of each argument, joined by spaces, as one line (and answering undefined); the
// process ends when its job queue is empty. Run once with node 20 (node gen_job_order.js); the test replays the
// recorded files (tools/vemla_run/differential_test.py, deviations in job_order/deviations.txt).
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const childProcess = require('child_process');

if (process.argv[2]) {
  globalThis.print = (...args) => {
    process.stdout.write(args.map(String).join(' ') + '\n');
  };
  const file = process.argv[2];
  vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: path.basename(file) });
} else {
  const dir = path.join(__dirname, 'job_order');
  // Scripts that use the iterator helpers come from chromium (gen_job_order_chromium.py).
  for (const name of fs.readdirSync(dir).filter((n) => n.endsWith('.js') && !n.includes('iterator_helpers')).sort()) {
    const done = childProcess.spawnSync(process.execPath, [__filename, path.join(dir, name)], { encoding: 'utf8' });
    fs.writeFileSync(path.join(dir, name.replace(/\.js$/, '.expected')), done.stdout + done.stderr);
  }
}
