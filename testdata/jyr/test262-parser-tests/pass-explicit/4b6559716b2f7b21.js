a++;
{}
/foo/;
