var [let] = (a);
