// JSON.stringify's toJSON lookup on arrays as the prototypes change: none, on Array.prototype, on
// Object.prototype, a getter, a non-callable value, an own one, an array with another prototype.
var out = [];
var data = [1, [2, [3, []]], { a: [4] }];
function show() { out.push(JSON.stringify(data)); }
show();
Array.prototype.toJSON = function () { return "A" + this.length; };
show();
delete Array.prototype.toJSON;
Object.prototype.toJSON = function () { return Array.isArray(this) ? "O[]" + this.length : "O{}"; };
show();
delete Object.prototype.toJSON;
var gets = 0;
Object.defineProperty(Array.prototype, "toJSON", { get: function () { gets++; return undefined; }, configurable: true });
show();
out.push("getter reads " + gets);
delete Array.prototype.toJSON;
Array.prototype.toJSON = 42;
show();
delete Array.prototype.toJSON;
data[1].toJSON = function () { return "own"; };
show();
delete data[1].toJSON;
var odd = [5, 6];
Object.setPrototypeOf(odd, { toJSON: function () { return "odd prototype"; } });
data.push(odd);
show();
show();
out.forEach(function (line) { print(line); });
