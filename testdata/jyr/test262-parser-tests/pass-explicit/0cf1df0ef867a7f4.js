({yield});
