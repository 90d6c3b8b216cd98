function a() {}
/ 1 /;
