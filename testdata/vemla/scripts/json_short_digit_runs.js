// JSON number texts whose digit runs are 1-22 digits long, in the integer part, the fraction and
// the exponent, each followed by every kind of byte that can end a run (separator, bracket,
// space, fraction point, exponent, a bad byte): read a word at a time, the run must end at the
// first non-digit, integers of up to 15 digits are their Integer, -0 stays -0.
var tails = ["", ",1", ".5", "e2", "E-3", " ", "\n", "}", "a", "x9"];
for (var d = 1; d <= 22; d++) {
  var s = "";
  for (var k = 0; k < d; k++) s += String((k * 7 + d) % 10);
  s = s.replace(/^0+(?=\d)/, "");
  var line = [d];
  ["", "-", "0.", "-0.", "1e", "1.5e-"].forEach(function (head) {
    tails.forEach(function (tail) {
      var text = "[" + head + s + (tail === "}" ? "]" : tail + "]");
      try {
        var v = JSON.parse(text);
        line.push(JSON.stringify(v) + (Object.is(v[0], -0) ? "(-0)" : ""));
      } catch (e) {
        line.push(e.name);
      }
    });
  });
  print(line.join(" "));
}
var zeros = ["0", "-0", "00", "-00", "0.0", "-0.0", "0e0", "-0e0", "-0.000", "[-0,0,-0]", "{\"a\":-0}"];
for (var i = 0; i < zeros.length; i++) {
  try {
    var z = JSON.parse(zeros[i]);
    print(zeros[i], JSON.stringify(z), Object.is(z, -0), 1 / (typeof z === "number" ? z : 1));
  } catch (e) {
    print(zeros[i], e.name);
  }
}
