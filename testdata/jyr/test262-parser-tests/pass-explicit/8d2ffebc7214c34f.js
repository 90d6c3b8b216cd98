yield * (1);
