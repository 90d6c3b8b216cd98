// hasOwnProperty in a hot loop (ES5): own, inherited and missing keys.
var base = { inherited: 1 };
function Make() { this.own = 1; this.other = 2; }
Make.prototype = base;
var o = new Make();
var hits = 0;
for (var i = 0; i < 1000000; i++) {
  if (o.hasOwnProperty('own')) hits++;
  if (o.hasOwnProperty('inherited')) hits--;
  if (o.hasOwnProperty('missing')) hits--;
}
hits;
