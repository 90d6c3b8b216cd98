(function x(...[a, b]) {});
