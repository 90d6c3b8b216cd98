// vemla-compile: --no-completion-values
while (true) {}
