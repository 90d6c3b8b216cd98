a = ({get b() {}});
