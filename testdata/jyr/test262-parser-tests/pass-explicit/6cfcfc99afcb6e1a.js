for (let a of [1, 2]) 3;
