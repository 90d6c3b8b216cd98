(Infinity.a)();
(NaN.a)();
