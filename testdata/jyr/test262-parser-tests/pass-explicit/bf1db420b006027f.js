{
  do ; while (false);
  false;
}
