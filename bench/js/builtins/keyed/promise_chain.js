// A chain of 10^5 then reactions (ES2015), run by the job queue after the script.
var p = Promise.resolve(0);
for (var i = 0; i < 100000; i++) p = p.then(function (v) { return v + 1; });
var result;
p.then(function (v) { result = v; });
