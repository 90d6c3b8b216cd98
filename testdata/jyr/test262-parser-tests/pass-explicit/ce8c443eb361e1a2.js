(function ([]) {});
