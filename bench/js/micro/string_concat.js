// String + in a loop, restarted every 1000 joins.
var n = 0, s = "";
for (var i = 0; i < 300000; i++) { s = s + "ab"; if (s.length > 2000) { n += s.length; s = ""; } }
n;
