throw "a";
b();
