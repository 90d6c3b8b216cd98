{
  do {} while (false);
  false;
}
