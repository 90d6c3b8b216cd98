// The ES5 equivalent of async_await_loop.js: a callback queue drained in a loop, one callback
// per await.
var queue = [], head = 0, sum = 0;
function later(f, v) { queue.push(f, v); }
function step(i, n) { if (i >= n) return; later(function (v) { sum += v; step(i + 1, n); }, i); }
step(0, 100000);
while (head < queue.length) { var f = queue[head], v = queue[head + 1]; head += 2; f(v); }
sum;
