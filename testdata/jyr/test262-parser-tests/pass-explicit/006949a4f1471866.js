if (a) {}
