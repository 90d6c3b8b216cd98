a >> b;
