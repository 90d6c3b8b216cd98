// The ES5 equivalent of promise_all.js for duk and mujs: ten times, 10^4 callbacks queued, each
// storing its value and counting down, then the completion callback.
var total = 0;
function round() {
  var queue = [];
  var values = [];
  var left = 10000;
  function settle(i) { return function () { values[i] = i; if (--left === 0) total += values.length; }; }
  for (var i = 0; i < 10000; i++) queue.push(settle(i));
  for (var j = 0; j < queue.length; j++) queue[j]();
}
for (var r = 0; r < 10; r++) round();
total;
