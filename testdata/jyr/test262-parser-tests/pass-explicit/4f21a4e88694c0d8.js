a = ({set null (b) {
  c = b;
}});
