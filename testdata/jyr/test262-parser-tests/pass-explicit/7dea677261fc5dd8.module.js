export var a = (function () {});
