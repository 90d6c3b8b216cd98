for (var a in [1, 2]) 3;
