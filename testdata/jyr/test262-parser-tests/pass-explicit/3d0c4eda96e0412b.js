a ^ b;
