// vemla-compile: --no-completion-values
{ for (let i = 0; i < 3; i++) { with (o) f(i); } }
