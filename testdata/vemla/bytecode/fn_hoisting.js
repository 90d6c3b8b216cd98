// vemla-compile: --no-completion-values
function f() { g(); { h(); function h() {} } return 1; function g() { return 1; } function g() { return 2; } }
