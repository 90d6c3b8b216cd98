try {} catch (a) {
  var a = (1);
}
