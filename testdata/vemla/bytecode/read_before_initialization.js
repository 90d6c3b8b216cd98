// vemla-compile: --no-completion-values
{ f(x); let x = 1; }
