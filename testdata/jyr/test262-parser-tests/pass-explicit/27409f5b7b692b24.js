(function ({a = 1}) {});
