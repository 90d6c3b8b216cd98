function a(b, b) {}
