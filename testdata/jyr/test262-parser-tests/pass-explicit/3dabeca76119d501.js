try {} catch (a) {
  if (1) function a() {}
}
