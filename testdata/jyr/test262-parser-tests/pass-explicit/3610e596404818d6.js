with (1) ;
