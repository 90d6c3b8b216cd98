({__proto__, __proto__: 1});
