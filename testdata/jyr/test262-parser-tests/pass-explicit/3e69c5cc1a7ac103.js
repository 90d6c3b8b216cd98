try {} catch ([a, ...b]) {}
