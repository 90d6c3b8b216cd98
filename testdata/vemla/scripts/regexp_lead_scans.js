// The scans to a match's first character: a literal or one of up to three literals (some not
// ASCII) over UTF-16 text, and a first byte over ASCII text, with the hit at every place around
// the eight-unit steps, at the end, and missing; sticky and global runs from every lastIndex.
function where(re, s) {
  var out = [], m;
  re.lastIndex = 0;
  while ((m = re.exec(s)) !== null) {
    out.push(m.index + ":" + m[0]);
    if (m[0] === "") re.lastIndex++;
  }
  return out.join(",");
}
var pads = ["\u00e9", "a", "\ud83d\ude00"];
var patterns = [/fox|\u00e9t/g, /\u00e9t|f|\u4e2d/g, /o\w/g, /x/g, /\u4e2d/g, /\u00e9/g, /o\w/gi, /[ox]y/g, /fo|xo|\u00e9o/g];
for (var p = 0; p < pads.length; p++) {
  for (var n = 0; n <= 19; n++) {
    var base = "";
    for (var i = 0; i < n; i++) base += pads[p];
    var subjects = [base, base + "fox", base + "\u00e9t" + base, "oy" + base + "xy", base + "\u4e2d", base + "oX" + base + "of"];
    for (var k = 0; k < subjects.length; k++) {
      var s = subjects[k], row = [];
      for (var q = 0; q < patterns.length; q++) row.push(where(patterns[q], s));
      print(p, n, k, row.join(" | "));
    }
  }
}
// A start inside the text (lastIndex) and sticky runs.
var t = "abc\u00e9t fox \u00e9t\u00e9 box foxy";
for (var li = 0; li <= t.length + 1; li++) {
  var g = /fox|\u00e9t/g, y = /fox|\u00e9t/y, a = /o\w/g;
  g.lastIndex = li; y.lastIndex = li; a.lastIndex = li;
  var mg = g.exec(t), my = y.exec(t), ma = a.exec(t.replace(/\u00e9/g, "e"));
  print(li, mg && mg.index, g.lastIndex, my && my.index, y.lastIndex, ma && ma.index, a.lastIndex);
}
