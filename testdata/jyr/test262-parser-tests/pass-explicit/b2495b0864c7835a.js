a: {
  break a;
}
