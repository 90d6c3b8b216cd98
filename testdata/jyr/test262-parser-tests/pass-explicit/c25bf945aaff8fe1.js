"Hello";
