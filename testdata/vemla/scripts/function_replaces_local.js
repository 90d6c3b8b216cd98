function f() { var fn = 1; eval('function fn() { return 7 }'); return fn(); } print(f());
