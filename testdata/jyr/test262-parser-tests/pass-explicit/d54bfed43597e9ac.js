void (void a);
