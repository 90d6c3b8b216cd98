var {a = b} = (c);
