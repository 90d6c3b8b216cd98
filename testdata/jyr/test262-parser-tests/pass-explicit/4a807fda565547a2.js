for (let a in b) c(a);
