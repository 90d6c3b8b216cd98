a = ({get true() {}});
