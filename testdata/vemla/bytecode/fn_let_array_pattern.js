// vemla-compile: --no-completion-values
function f(xs) { let [a, , b] = xs; return a + b; }
