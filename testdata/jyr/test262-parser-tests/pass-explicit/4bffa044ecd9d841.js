var [a, ...[b, c]] = (d);
