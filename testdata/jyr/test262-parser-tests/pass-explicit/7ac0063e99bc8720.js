for (var a of b) c(a);
