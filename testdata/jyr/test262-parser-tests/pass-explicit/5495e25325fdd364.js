function a(b = c) {}
