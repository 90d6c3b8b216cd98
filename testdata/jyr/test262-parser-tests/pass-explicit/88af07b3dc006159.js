a | (b ^ c);
