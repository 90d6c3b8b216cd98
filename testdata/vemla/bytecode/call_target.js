if (a) f() = 1;
if (b) g() += 2;
if (c) h()++;
