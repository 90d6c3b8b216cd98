let lx = 1; try { (0, eval)('var lx'); } catch (e) { print(e instanceof SyntaxError); } print(lx);
