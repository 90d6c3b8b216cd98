a = ({set 10 (b) {
  c = b;
}});
