// vemla-compile: --no-completion-values
function f(a, b) { return a + b; }
