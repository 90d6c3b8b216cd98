void (void (void (/test/)));
