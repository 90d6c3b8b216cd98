var t = 0; for (var i = 0; i < 100; i++) t += eval('i * 2'); print(t);
