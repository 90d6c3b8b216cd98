var {yield: a} = (b);
