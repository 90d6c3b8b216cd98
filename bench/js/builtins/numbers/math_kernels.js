// Math kernels: floor, round, sqrt, max, min, pow, abs, sin and cos, random, 10^6 iterations (ES5).
var acc = 0;
for (var i = 0; i < 1000000; i++) {
  var x = i * 0.001;
  acc += Math.floor(x) + Math.round(x) + Math.sqrt(x) + Math.max(x, 3, i) - Math.min(x, -1)
    + Math.pow(x, 2) + Math.abs(-x) + Math.sin(x) * Math.cos(x) + Math.random();
}
acc > 0;
