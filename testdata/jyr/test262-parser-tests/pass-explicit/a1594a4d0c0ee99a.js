for (let a = (let);;) {}
