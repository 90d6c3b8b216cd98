do {
  a;
} while (b);
