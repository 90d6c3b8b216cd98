typeof a;
