// Promise.all over 10^4 promises (ES2015), ten times, settled by the job queue after the script.
// (Ten rounds: one round takes a few milliseconds, too close to the engines' start-up noise to
// measure steadily.)
var total = 0;
for (var r = 0; r < 10; r++) {
  var ps = [];
  for (var i = 0; i < 10000; i++) ps.push(Promise.resolve(i));
  Promise.all(ps).then(function (vs) { total += vs.length; });
}
