while (true) var a;
