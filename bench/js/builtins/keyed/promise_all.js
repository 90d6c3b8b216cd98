// Promise.all over 10^4 promises (ES2015), settled by the job queue after the script.
var ps = [];
for (var i = 0; i < 10000; i++) ps.push(Promise.resolve(i));
var total;
Promise.all(ps).then(function (vs) { total = vs.length; });
