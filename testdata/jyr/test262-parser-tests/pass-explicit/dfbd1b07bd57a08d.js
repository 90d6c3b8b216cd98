function a(...b) {}
