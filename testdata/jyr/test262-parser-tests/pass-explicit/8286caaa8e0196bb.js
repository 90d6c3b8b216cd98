{
  function a() {}
}
