function f(a, b) { return eval('arguments.length'); } print(f(1, 2, 3));
