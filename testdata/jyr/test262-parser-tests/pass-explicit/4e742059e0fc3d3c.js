for (a, b;;) ;
