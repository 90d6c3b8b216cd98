var a = 'g'; function f() { var a = 'l'; return eval('a'); } print(f());
