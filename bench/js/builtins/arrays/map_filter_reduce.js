// map, filter and reduce chains (ES5) over an array of 10^4 numbers, 50 times.
var a = [];
for (var i = 0; i < 10000; i++) a.push(i);
var total = 0;
for (var r = 0; r < 50; r++) {
  total += a.map(function (v) { return v * 2; })
            .filter(function (v) { return v % 3 === 0; })
            .reduce(function (acc, v) { return (acc + v) | 0; }, 0);
}
total;
