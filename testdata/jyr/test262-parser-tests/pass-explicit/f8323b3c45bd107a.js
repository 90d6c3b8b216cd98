(a ^ b) ^ c;
