"Hello\0122World";
