try { eval('1 +'); } catch (e) { print(e instanceof SyntaxError); }
