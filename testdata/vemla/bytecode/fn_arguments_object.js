// vemla-compile: --no-completion-values
function inSlot() { return arguments.length; }
function seenByArrow() { return () => arguments; }
function seenByEval() { eval(""); return arguments; }
function named(arguments) { return arguments; }
