// vemla-compile: --no-completion-values
function f() { try {} finally {} return 2; }
