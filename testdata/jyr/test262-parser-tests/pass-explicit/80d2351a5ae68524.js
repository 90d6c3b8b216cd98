a = ({set b (c) {}});
