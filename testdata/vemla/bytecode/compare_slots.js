// vemla-compile: --no-completion-values
{ let a = f(), b = g(); if (a < b) h(); if (a === 3) h(); while (a >= b) a = a - 1; }
