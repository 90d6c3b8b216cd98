(function a([b, c]) {});
