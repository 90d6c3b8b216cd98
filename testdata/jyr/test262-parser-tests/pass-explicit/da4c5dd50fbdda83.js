new (a``);
