// vemla-compile: --no-completion-values
function sum(n) { let s = 0; for (let i = 0; i < n; i++) s += i; return s; }
