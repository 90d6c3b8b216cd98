for (a; b; c) ;
