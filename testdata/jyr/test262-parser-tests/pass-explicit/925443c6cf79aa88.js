a: do do continue a; while (true); while (true);
