for (var a in b) ;
