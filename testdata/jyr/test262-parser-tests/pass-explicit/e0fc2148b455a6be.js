(function ({a: b, a: c}) {});
