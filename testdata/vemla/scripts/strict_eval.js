function f() { 'use strict'; eval('var s = 1'); return typeof s; } print(f());
