function a({[b]: c}) {}
