typeof ((1), a);
