function* a() {
  (class {
    [(yield)]() {}
  });
}
;
