a = ({get false() {}});
