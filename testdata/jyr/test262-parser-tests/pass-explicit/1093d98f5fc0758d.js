(function x({a: {w, x}, b: [y, z]}, ...[a, b, c]) {});
