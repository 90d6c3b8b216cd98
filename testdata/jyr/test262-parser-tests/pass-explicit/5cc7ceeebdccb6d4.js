for (const a = (1);;) ;
