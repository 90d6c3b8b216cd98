"Hello\712World";
