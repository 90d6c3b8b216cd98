for (var a = (1); b; c) ;
