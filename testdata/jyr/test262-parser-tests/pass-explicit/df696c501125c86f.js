for (let.let in 1) ;
