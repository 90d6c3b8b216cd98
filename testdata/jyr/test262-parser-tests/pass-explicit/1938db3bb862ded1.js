function* a({yield: b}) {}
