(eval, a) => (1);
