switch (a) {
  case 1:
    b();
    break;
  default:
    break;
}
