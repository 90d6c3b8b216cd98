function a(b, ...c) {}
