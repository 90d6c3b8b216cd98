// The ES5 equivalent of promise_chain.js for duk and mujs: a queue of 10^5 callbacks, each
// handing its value to the next.
var queue = [];
var head = 0;
var value = 0;
for (var i = 0; i < 100000; i++) queue.push(function (v) { return v + 1; });
while (head < queue.length) value = queue[head++](value);
value;
