"Hello\412World";
