// An async function awaiting 10^5 times in a loop (values and settled promises), its jobs
// drained after the script.
var sum = 0;
async function loop(n) {
  for (var i = 0; i < n; i++) sum += (i & 1) ? await i : await Promise.resolve(i);
  return sum;
}
loop(100000);
