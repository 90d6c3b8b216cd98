print(eval('"abc"')); print(eval('"abc"; var z'));
