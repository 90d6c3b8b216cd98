print(eval('1; 2; if (true) { 3 }')); print(eval('var k = 4')); print(eval(''));
