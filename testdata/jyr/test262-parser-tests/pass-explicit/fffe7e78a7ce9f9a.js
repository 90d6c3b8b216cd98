/foobar/;
