print(eval('let l = 3; l + 1')); print(typeof l);
