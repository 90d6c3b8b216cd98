a = ({get if() {}});
