function marked() { eval(s); }
function parenthesized() { (eval)(s); }
function optional() { eval?.(s); }
function member() { o.eval(s); }
function comma() { (0, eval)(s); }
function outer() { function inner() { { eval(s); } } }
