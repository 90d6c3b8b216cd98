switch (a) {
  case 1:
    b();
    break;
}
