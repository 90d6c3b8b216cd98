switch (a) {
  case 1:
    let b = (2);
    break;
}
