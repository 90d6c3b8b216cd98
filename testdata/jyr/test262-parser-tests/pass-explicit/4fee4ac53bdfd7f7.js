"Hello\0World";
