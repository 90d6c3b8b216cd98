function x(...[a, b]) {}
