"Hello\312World";
