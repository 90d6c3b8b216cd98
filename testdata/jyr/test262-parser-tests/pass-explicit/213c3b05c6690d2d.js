[yield] = a;
