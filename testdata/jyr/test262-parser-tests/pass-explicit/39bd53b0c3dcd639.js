let {a} = (b);
