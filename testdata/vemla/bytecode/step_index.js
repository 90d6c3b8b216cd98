// vemla-compile: --no-completion-values
{ let i = 0; x = i++; x = --i; }
