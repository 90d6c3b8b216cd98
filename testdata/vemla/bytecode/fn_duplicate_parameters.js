// vemla-compile: --no-completion-values
function f(a, a) {}
