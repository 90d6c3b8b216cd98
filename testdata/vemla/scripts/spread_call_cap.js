// Spread calls past 65535 arguments: node runs them; this engine refuses them with the
// RangeError that Function.prototype.apply gives.
function count() { return arguments.length; }
function range(n) { var a = []; for (var i = 0; i < n; i++) a.push(i); return a; }
try { count(...range(65536)); print("over limit ran"); } catch (e) { print("over limit", e.constructor.name); }
try { count(...new Array(70000)); print("70000 ran"); } catch (e) { print("70000", e.constructor.name, e.message); }
