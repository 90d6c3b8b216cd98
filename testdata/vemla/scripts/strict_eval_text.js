function f() { eval('"use strict"; var s = 1'); return typeof s; } print(f());
