({get false() {}});
