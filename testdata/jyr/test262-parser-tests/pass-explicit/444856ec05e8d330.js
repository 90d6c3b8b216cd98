function a(b = new.target) {}
