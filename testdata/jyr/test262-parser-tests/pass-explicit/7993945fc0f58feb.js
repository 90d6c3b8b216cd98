a => {
  yield + a;
};
