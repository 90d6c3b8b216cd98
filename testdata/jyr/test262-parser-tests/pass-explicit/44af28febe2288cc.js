a = ({set b (c) {
  d = c;
}});
