// String-heavy work: a text built by appends, split into words, case-mapped, searched, joined,
// sliced and compared, 30 rounds (ES5).
var words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa"];
var text = "";
for (var i = 0; i < 20000; i++) text += words[(i * 7) % words.length] + (i % 13 === 0 ? ". " : " ");
var checksum = 0;
for (var round = 0; round < 30; round++) {
  var parts = text.split(" ");
  var counts = {};
  for (var j = 0; j < parts.length; j++) {
    var w = parts[j].toUpperCase();
    counts[w] = (counts[w] || 0) + 1;
  }
  var joined = parts.slice(round, round + 5000).join("-");
  checksum += joined.length + counts["GAMMA"] + joined.indexOf("KAPPA") + joined.lastIndexOf("eta");
  var pos = 0, found = 0;
  while ((pos = text.indexOf("theta", pos)) !== -1) { found++; pos += 5; }
  checksum += found;
  var rebuilt = [];
  for (var k = 0; k < 2000; k++) rebuilt.push(parts[k].charAt(0) + parts[k].substring(1, 3) + parts[k].length);
  checksum += rebuilt.join("").length + (parts[round] < parts[round + 1] ? 1 : 0);
  checksum += text.replace(/eta/g, "ETA").length;
}
if (checksum !== 5554303) throw new Error("string_heavy: " + checksum);
