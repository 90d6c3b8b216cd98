"Hello\nworld";
