// Errors made, thrown and caught (ES5): constructors with messages, a native TypeError and
// Error.prototype.toString.
var count = 0;
var o = null;
for (var i = 0; i < 100000; i++) {
  try { throw new Error('failed ' + (i & 7)); } catch (e) { count += e.message.length; }
  try { throw new RangeError('out of range'); } catch (e) { if (e instanceof RangeError) count++; }
  try { o.missing; } catch (e) { if (e instanceof TypeError) count++; }
  if (i % 16 === 0) count += ('' + new TypeError('x')).length;
}
count;
