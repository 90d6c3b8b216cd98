for (let a;;) ;
