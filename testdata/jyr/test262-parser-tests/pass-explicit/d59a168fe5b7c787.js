var a = ((/42/g).b);
