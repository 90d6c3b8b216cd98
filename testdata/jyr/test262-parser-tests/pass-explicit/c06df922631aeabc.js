if (1) ; else function a() {}
