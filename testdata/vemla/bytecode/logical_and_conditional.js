// vemla-compile: --no-completion-values
r = a || b && c;
r = a ?? b;
if (a && !b || c) f(); else g();
r = t ? 1 : 2;
