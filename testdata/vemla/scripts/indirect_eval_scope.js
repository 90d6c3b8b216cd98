var a = 'g'; function f() { var a = 'l'; return (0, eval)('a'); } print(f());
