// vemla-compile: --no-completion-values
y = "a" + b + c;
