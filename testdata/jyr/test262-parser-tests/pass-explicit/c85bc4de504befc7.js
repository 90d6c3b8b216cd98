a = ({get b() {
  return c;
}});
