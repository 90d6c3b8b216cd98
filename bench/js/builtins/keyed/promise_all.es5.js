// The ES5 equivalent of promise_all.js for duk and mujs: 10^4 callbacks queued, each storing its
// value and counting down, then the completion callback.
var queue = [];
var values = [];
var left = 10000;
var total;
function settle(i) { return function () { values[i] = i; if (--left === 0) total = values.length; }; }
for (var i = 0; i < 10000; i++) queue.push(settle(i));
for (var j = 0; j < queue.length; j++) queue[j]();
total;
