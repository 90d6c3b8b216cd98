__proto__: a;
