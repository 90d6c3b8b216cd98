(function a(b, c) {});
