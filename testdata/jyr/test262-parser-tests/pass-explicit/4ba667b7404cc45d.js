{
  const a = (1);
}
