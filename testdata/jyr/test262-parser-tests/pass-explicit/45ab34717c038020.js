for (; a; b) ;
