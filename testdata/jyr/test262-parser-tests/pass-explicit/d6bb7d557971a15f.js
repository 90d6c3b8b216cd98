new (a`42`);
