a + (b / c);
