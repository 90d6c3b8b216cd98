for (let a in a) ;
