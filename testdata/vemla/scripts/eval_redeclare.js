function f() { try { { let y; eval('var y'); } } catch (e) { return e instanceof SyntaxError; } return false; } print(f());
