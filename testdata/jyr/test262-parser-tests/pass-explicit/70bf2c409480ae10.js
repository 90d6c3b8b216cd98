({get true() {}});
