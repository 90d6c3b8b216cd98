a = (("b") != (typeof (c.d)));
