{
  let a;
}
