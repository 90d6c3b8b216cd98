print(typeof g, typeof v); var v = 3; function g() {} print(v);
