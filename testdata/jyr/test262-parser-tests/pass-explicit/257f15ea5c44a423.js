for (let a = (1), b = (2);;) ;
