a: do continue a; while (true);
