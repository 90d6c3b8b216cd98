[...eval] = a;
