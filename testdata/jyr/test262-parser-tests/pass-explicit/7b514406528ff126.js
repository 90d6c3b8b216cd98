"Hello\02World";
