{
  let a = (1);
}
