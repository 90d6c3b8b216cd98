var a = (/foo\/bar/);
