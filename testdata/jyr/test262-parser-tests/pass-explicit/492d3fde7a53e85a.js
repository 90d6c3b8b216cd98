switch (a) {
  case 1:
    let b;
}
