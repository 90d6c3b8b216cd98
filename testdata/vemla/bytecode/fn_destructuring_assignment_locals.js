// vemla-compile: --no-completion-values
function f(xs, o) { let a, b; [a, [b] = [], ...o.rest] = xs; ({a, b = () => 0, ...o.others} = o); return a + b; }
