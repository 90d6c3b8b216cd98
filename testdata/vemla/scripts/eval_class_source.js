// A class made by eval without a constructor of its own keeps the eval text its source text
// comes from: its toString reads it after the eval returned, also after later evals.
var A = eval('(class A {})');
var B = eval('(class B extends A {})');
for (var i = 0; i < 3; i++) eval('var unused' + i + ' = ' + i);
print(String(A));
print(String(B));
print(eval('1; class C {}'));
var made = [];
for (var k = 0; k < 5; k++) made.push(eval('(class K' + k + ' { static n() { return ' + k + '; } })'));
print(made.map(function (c) { return String(c) + ' ' + c.n(); }).join(' | '));
var D = eval('class D { m() {} }; D');
print(String(D), typeof new D().m);
var E = (0, eval)('(class {})');
print(String(E), E.name === '');
