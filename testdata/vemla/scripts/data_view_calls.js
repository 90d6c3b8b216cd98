// DataView get/set called from script: both byte orders, every Number type, index and value
// conversions, bounds errors, views at an offset, and an own or replaced method.
var v = new DataView(new ArrayBuffer(16));
v.setFloat64(0, Math.PI); print(v.getFloat64(0), v.getUint8(0), v.getInt16(0, true), v.getUint32(4));
v.setInt8(1, -5); print(v.getInt8(1), v.getUint8(1));
v.setUint16(2, 65535, true); print(v.getInt16(2, true), v.getUint16(2), v.getUint16(2, 1));
v.setInt32(4, -2, {}); print(v.getInt32(4, true), v.getUint32(4, "x"), v.getUint32(4));
v.setFloat32(8, 1.1); print(v.getFloat32(8), v.getFloat32(8, true));
v.setUint32(12, 4294967295); print(v.getUint32(12), v.getInt32(12));
try { v.getUint32(14); } catch (e) { print(e.name); }
try { v.getInt8(-1); } catch (e) { print(e.name); }
try { v.setFloat64(9, 1); } catch (e) { print(e.name); }
print(v.getUint8(1.5), v.getUint8("1"), v.getUint8());
v.setUint8(0, "7"); print(v.getUint8(0));
v.setUint8(0, {valueOf: function () { return 9; }}); print(v.getUint8(0));
try { DataView.prototype.getUint8.call({}, 0); } catch (e) { print(e.name); }
var sub = new DataView(new ArrayBuffer(8), 4, 2); sub.setUint16(0, 258); print(sub.getUint8(0), sub.getUint8(1));
try { sub.getUint16(1); } catch (e) { print(e.name); }
v.getUint8 = function () { return "own"; }; print(v.getUint8(0));
DataView.prototype.getInt8 = function () { return "patched"; }; print(v.getInt8(0));
