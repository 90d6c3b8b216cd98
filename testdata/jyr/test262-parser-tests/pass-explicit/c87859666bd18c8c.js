while (1) {}
/foo/;
