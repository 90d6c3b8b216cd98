function a(...[]) {}
