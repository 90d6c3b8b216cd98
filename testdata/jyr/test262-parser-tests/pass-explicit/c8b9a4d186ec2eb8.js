a: do continue a; while (1);
