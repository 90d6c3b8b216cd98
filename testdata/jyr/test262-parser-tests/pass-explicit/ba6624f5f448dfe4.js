for (a; a < (1); a++) ;
