a => {
  return 1;
};
