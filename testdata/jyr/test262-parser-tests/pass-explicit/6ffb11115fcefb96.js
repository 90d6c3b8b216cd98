c: {
  a("b");
  break c;
}
c: {
  a("b");
  break c;
}
