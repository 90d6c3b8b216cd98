// vemla-compile: --no-completion-values
a?.b.c;
f?.(1);
o.p?.m();
