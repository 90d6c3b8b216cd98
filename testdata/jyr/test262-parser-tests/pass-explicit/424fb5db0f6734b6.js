var [{__proto__: a, __proto__: b}] = (1);
