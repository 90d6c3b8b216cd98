let f = function () {};
let g = function h() {};
var arrow = (x) => x * 2;
(function () { return function () {}; });
