(function* () {});
