(function a({b, c}) {});
