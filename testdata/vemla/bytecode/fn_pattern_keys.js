// vemla-compile: --no-completion-values
function f(xs) { let [{0: a, "1": b, 1.5: c, 2n: d, 1e21: e}] = xs; return [a, b, c, d, e]; }
