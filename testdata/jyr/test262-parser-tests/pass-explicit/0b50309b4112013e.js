var a;
a;
