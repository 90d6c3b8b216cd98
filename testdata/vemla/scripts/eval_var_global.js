eval('var gv = 8'); print(gv); (0, eval)('var gw = 9'); print(gw);
