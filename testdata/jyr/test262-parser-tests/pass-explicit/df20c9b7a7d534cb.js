a = ({get b() {
  return c;
}, set b (b) {
  c = b;
}});
