throw {a: "b"};
