a.in;
{}
/foo/;
