switch (a) {
  default:
  case 1:
}
