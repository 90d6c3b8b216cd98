function a({b, c}) {}
