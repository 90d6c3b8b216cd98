let.let;
