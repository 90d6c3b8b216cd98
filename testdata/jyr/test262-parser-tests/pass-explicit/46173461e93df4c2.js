for ((a, b), c;;) ;
