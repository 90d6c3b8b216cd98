for (let a = (1);;) ;
