try {} catch (e) { e; let inner; }
try {} catch ([p, { q }]) { p; q; }
function f() { try {} catch (e) { var e = 1; } return e; }
try {} catch { nothing; }
