a => (a * yield);
