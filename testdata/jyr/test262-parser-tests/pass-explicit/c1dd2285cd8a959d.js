for (a of b) c(a);
