// vemla-compile: --no-completion-values
function f(a = 1) { var a; return a; }
