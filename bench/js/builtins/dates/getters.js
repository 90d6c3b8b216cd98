// The local and UTC field getters (ES5) of 2,000 dates, 20 rounds.
var dates = [];
for (var i = 0; i < 2000; i++) dates.push(new Date(i * 7919 * 3600000 - 1e12));
var s = 0;
for (var r = 0; r < 20; r++) {
  for (var j = 0; j < dates.length; j++) {
    var d = dates[j];
    s += d.getFullYear() + d.getMonth() + d.getDate() + d.getDay() + d.getHours() + d.getMinutes();
    s += d.getUTCFullYear() + d.getUTCMonth() + d.getUTCDate() + d.getUTCSeconds() + d.getUTCMilliseconds();
  }
}
s;
