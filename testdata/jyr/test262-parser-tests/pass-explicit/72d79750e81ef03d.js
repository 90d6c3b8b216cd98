x ** y;
