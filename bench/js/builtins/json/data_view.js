// DataView reads and writes in both byte orders (ES2015, no BigInt): 10^6 of each.
var view = new DataView(new ArrayBuffer(4096));
var n = 0;
for (var i = 0; i < 1000000; i++) {
  var at = (i * 8) & 4088;
  view.setUint32(at, i, true);
  view.setFloat64(at, i * 0.5);
  n += view.getUint16(at + 2, true) + view.getInt8(at + 7) + view.getFloat64(at);
}
n;
