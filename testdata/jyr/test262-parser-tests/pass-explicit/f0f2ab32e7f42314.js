for (var a of [1, 2]) 3;
