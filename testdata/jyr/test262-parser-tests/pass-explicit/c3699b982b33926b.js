a | (b & c);
