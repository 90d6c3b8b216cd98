a + (b * c);
