// vemla-compile: --no-completion-values
{ using r = open(); }
