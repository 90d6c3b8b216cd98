a: while (true) while (true) continue a;
