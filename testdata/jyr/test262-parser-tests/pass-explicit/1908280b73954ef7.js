/foo\/bar/;
