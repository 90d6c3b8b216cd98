"Hello\1World";
