do {
  a++;
  b--;
} while (a < (1));
