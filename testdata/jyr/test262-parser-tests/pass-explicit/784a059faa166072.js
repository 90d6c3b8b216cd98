(function a(b, b) {});
