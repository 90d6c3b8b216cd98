let.let = a;
