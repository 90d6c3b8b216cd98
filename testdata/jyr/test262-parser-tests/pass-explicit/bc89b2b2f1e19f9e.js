{}
/foo/;
