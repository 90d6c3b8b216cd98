// vemla-compile: --no-completion-values
if (typeof x === "string") f();
