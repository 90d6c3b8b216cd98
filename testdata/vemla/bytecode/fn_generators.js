// vemla-compile: --no-completion-values
function* gen(a) { yield a; }
async function af(x = 1) { await x; }
