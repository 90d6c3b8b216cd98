for (let();;) ;
