a = ({set true (b) {
  c = b;
}});
