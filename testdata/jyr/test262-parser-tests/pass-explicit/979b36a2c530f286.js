var {a: yield} = (b);
