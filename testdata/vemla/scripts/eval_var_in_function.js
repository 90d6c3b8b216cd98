function f() { eval('var q = 7'); return q; } print(f()); print(typeof q);
