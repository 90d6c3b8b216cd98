(function ({a}) {});
