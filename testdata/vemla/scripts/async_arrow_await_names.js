// `await` may not be a name anywhere in an async arrow's parameters, a nested arrow's parameters
// and a default included; the same text as a call of a function named async is fine, and so are
// names inside nested function bodies and class fields. A rest parameter takes no initialiser.
function check(src) {
  try {
    new Function(src);
    print("ok   ", src);
  } catch (e) {
    print(e.name, src);
  }
}
[
  "async(a = await => {}) => {};",
  "async(a = (await) => {}) => {};",
  "async(a = (...await) => {}) => {};",
  "async(x = await) => {};",
  "async(a = {await}) => 1;",
  "async(a = [await]) => 1;",
  "async(...await) => 1;",
  "async(await) => 1;",
  "async(a = async(x = (await) => 1)) => 1;",
  "async(a = class { [await] = 1 }) => 1;",
  "(async (...x = []) => {});",
  "(async (...[x] = []) => {});",
  "async(a = function(await) {}) => 1;",
  "async(a = function await() {}) => 1;",
  "async(a = () => await) => 1;",
  "async(a = () => { var await; }) => 1;",
  "async(a = class { x = await }) => 1;",
  "async(a = {await: 1}) => 1;",
  "async(a = x.await) => 1;",
  "async(a = {await() {}}) => 1;",
  "var await; async(a = await);",
  "async(await => 1, await);",
  "async(...await);",
  "f(async(...x));",
].forEach(check);

// Calls of a function named async keep their arguments, `await` names included.
var await = 5;
function async() { return Array.prototype.slice.call(arguments).join(","); }
print(async(await, (x = await) => x + 1, ...[await]));
print(async(a => await, 1));
var f = async(b = 7) => b;
f().then(v => print("async arrow default", v));
