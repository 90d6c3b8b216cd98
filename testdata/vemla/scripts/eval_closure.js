function f() { var n = 1; eval('function inc() { return ++n; }'); inc(); inc(); return n; } print(f());
