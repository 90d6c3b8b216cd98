"Hello\122World";
