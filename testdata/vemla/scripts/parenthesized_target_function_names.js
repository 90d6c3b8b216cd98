// An anonymous function or class assigned to an identifier takes the identifier's name; a
// parenthesized identifier target is not an identifier reference and gives no name.
function show(title, f) { print(title + ":", JSON.stringify(f.name)); }
var x, y, z, w;
x = function () {}; show("plain", x);
x /* note */ = () => {}; show("comment before =", x);
x = (function () {}); show("parenthesized value", x);
(x = class {}); show("parenthesized assignment", x);
(x) = function () {}; show("parenthesized target", x);
((x)) = () => {}; show("doubly parenthesized target", x);
( x ) = class {}; show("spaced parenthesized target", x);
y = (z) = function () {}; show("chained outer", y); show("chained inner", z);
w = undefined; (w) ??= function () {}; show("nullish parenthesized", w);
w = undefined; w ??= function () {}; show("nullish", w);
w = 0; (w) ||= class {}; show("or parenthesized", w);
w = 1; (w) &&= () => {}; show("and parenthesized", w);
[x = function () {}] = []; show("array default", x);
[(x) = function () {}] = []; show("array default parenthesized", x);
[(x)] = [function () {}]; show("array element parenthesized", x);
({ x = () => {} } = {}); show("shorthand default", x);
({ a: x = () => {} } = {}); show("property default", x);
({ a: (x) = () => {} } = {}); show("property default parenthesized", x);
({ a: [(x) = class {}] } = { a: [] }); show("nested default parenthesized", x);
for ([(x) = function () {}] of [[]]); show("for-of default parenthesized", x);
for ([x = function () {}] of [[]]); show("for-of default", x);
var o = {}; (o.m) = function () {}; show("member target", o.m);
(function () { "use strict"; var s; (s) = function () {}; show("strict parenthesized", s); })();
var named = (x) = function own() {}; show("own name kept", x);
