function a() {
  for (var b in c) ;
}
