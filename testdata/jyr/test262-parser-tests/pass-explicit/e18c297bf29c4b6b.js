var a, {b: {c: a}} = (1);
