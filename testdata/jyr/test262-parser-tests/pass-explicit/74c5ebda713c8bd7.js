a = ({set false (b) {
  c = b;
}});
