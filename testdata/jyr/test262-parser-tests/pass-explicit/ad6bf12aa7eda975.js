(function ([a]) {});
