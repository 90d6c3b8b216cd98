// Fannkuch-redux: for every permutation of 1..n, count the prefix reversals that bring 1 to the
// front; the checksum and the largest count (ES5). Our own program of the classic benchmark's
// algorithm: permutations in the counting order, signs alternating.
function fannkuch(n) {
  var perm = new Array(n), perm1 = new Array(n), count = new Array(n);
  var maxFlips = 0, checksum = 0, permCount = 0, r = n;
  for (var i = 0; i < n; i++) perm1[i] = i;
  for (;;) {
    while (r !== 1) { count[r - 1] = r; r--; }
    for (var j = 0; j < n; j++) perm[j] = perm1[j];
    var flips = 0, k;
    while ((k = perm[0]) !== 0) {
      for (var lo = 0, hi = k; lo < hi; lo++, hi--) {
        var t = perm[lo]; perm[lo] = perm[hi]; perm[hi] = t;
      }
      flips++;
    }
    if (flips > maxFlips) maxFlips = flips;
    checksum += permCount % 2 === 0 ? flips : -flips;
    // The next permutation: rotate the first r + 1 elements until a counter is left.
    for (;;) {
      if (r === n) return [checksum, maxFlips];
      var first = perm1[0];
      for (var m = 0; m < r; m++) perm1[m] = perm1[m + 1];
      perm1[r] = first;
      count[r]--;
      if (count[r] > 0) break;
      r++;
    }
    permCount++;
  }
}
var result = fannkuch(9);
if (result[0] !== 8629 || result[1] !== 30) throw new Error("fannkuch: " + result);
