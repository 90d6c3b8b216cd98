var {get} = (a);
