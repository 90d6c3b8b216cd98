function a(__proto__) {}
