for (let a in [1, 2]) 3;
