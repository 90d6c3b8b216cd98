try {} catch (a) {
  let b;
}
