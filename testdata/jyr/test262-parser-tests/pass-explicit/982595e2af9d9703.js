for (a = (1); a < (2); a++) b(a);
