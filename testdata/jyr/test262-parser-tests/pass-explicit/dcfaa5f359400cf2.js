for (;;) {
  if (a) continue;
}
