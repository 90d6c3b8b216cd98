for (let a of b) c(a);
