// vemla-compile: --no-completion-values
switch (v) { case 1: let y = 1; break; case 2: f(y); }
