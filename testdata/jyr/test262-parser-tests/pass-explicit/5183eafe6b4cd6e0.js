for (var a; b; c) ;
