// vemla-compile: --no-completion-values
for (x in null) {}
for (k in o) k;
for (const x of xs) f(x);
for (x of xs) { break; }
for (let [a, b] of pairs) g(a, b);
for (o.p of xs) h();
for ([a, b] of pairs) g(a, b);
