for (var a = (1);;) ;
