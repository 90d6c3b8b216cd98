// Recursive calls: fib(27) (ES5).
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
fib(27);
