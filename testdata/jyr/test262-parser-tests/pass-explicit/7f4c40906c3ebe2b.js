var {a} = (1);
