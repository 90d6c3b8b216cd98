/a/i;
