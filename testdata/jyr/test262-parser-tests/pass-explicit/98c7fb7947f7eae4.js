eval--;
