a = ({get null() {}});
