({a: yield} = (1));
