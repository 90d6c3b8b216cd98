while (a()) b();
