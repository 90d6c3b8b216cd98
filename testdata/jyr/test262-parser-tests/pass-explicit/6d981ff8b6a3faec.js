var a = ({*b() {
  yield* c;
}});
