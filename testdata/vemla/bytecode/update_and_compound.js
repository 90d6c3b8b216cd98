// vemla-compile: --no-completion-values
o.p++;
y = o.p--;
y = o[k]++;
o[k] += 2;
g++;
