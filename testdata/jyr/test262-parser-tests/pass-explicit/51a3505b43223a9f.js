if (a) {} else {}
