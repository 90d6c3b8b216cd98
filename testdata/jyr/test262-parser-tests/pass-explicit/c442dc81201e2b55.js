for (let;;) ;
