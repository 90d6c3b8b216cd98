// Object.keys, Object.entries and JSON.stringify over proxies whose ownKeys and
// getOwnPropertyDescriptor traps allocate enough to collect, while proxies made before the one
// enumerated have been dropped: the collections renumber it under the enumeration.
function handler() {
  return {
    ownKeys: function (t) {
      var junk = [];
      for (var j = 0; j < 300; j++) junk.push({ j: j });
      return Reflect.ownKeys(t);
    },
    getOwnPropertyDescriptor: function (t, k) {
      var junk = [];
      for (var j = 0; j < 100; j++) junk.push([j]);
      return Reflect.getOwnPropertyDescriptor(t, k);
    },
  };
}
var total = 0, last = "";
for (var round = 0; round < 200; round++) {
  var made = [];
  for (var i = 0; i < 50; i++) made.push(new Proxy({ a: i, b: "text " + i }, handler()));
  var p = made[49];
  made = null;
  var keys = Object.keys(p), entries = Object.entries(p), json = JSON.stringify(p);
  total += keys.length + entries.length + json.length;
  last = keys.join() + " | " + entries.join(";") + " | " + json;
}
print(total);
print(last);
