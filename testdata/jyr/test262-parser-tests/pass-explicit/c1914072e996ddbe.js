/\uDF06/u;
