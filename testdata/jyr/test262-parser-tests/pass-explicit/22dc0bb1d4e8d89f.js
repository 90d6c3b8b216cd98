function a({yield: b}) {}
