// vemla-compile: --no-completion-values
o.m(1, 2);
