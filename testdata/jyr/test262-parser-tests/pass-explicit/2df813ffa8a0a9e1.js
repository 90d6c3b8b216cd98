function a() {
  return "<!--HTML-->comment in<!--string literal-->";
}
