// JSON-heavy work: records of mixed values (strings with escapes, numbers, nested arrays and
// objects) stringified, parsed back, filtered and summed, 40 rounds (ES5).
function makeRecords(n) {
  var records = [];
  for (var i = 0; i < n; i++) {
    records.push({
      id: i,
      name: "item \"" + i + "\"\n",
      price: i * 1.25 + 0.5,
      tags: ["t" + (i % 7), "u" + (i % 3)],
      stock: { warehouse: i % 5, count: (i * 37) % 101, active: i % 2 === 0 },
      note: i % 10 === 0 ? null : "caf\u00e9 \u2603 " + i
    });
  }
  return records;
}
var records = makeRecords(2000);
var total = 0, length = 0;
for (var round = 0; round < 40; round++) {
  var text = JSON.stringify(records);
  length += text.length;
  var back = JSON.parse(text);
  for (var i = 0; i < back.length; i++) {
    var r = back[i];
    if (r.stock.active && r.tags[0] !== "t3") total += r.stock.count + r.price;
  }
  records[round].price += 1;
}
if (length !== 11076672 || Math.round(total) !== 44500295) throw new Error("json_heavy: " + length + " " + total);
