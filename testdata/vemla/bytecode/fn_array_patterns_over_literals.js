// vemla-compile: --no-completion-values
function f(i) {
  let [a, b, c = 3] = [i, 2];
  const [d, e] = [b, a];
  [a, b] = [b, a];
  var v = ([a] = [c]);
  let [x, ...y] = [...e];
  return a + b + c + d + e + v + x + y;
}
