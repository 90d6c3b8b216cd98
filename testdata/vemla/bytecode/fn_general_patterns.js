// vemla-compile: --no-completion-values
function f({a, b: [c] = [], ...rest}, [x = g()], {[k]: v}) { return [a, c, rest, x, v]; }
