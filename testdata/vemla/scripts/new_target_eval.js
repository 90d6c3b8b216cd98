function F() { return eval('new.target') === F; } print(new F() instanceof F, F());
