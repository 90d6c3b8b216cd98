let {a} = (1);
