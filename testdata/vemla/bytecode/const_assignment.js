// vemla-compile: --no-completion-values
{ const c = 1; c = 2; g(); }
