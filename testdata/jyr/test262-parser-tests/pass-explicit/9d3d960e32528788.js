(function () {}) / (1);
