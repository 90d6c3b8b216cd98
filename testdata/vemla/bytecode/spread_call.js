// vemla-compile: --no-completion-values
o.m(...xs);
