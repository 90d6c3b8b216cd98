a = ({set if (b) {
  c = b;
}});
