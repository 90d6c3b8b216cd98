new a(...(b = c));
