{
  throw a;
  a;
}
