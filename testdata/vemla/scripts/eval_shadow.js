var eval2 = eval; function f() { var x = 1; return eval2('typeof x'); } print(f());
