for ({a = 1} of b) ;
