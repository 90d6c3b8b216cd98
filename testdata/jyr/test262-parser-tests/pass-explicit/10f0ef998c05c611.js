do {} while (false);
a();
