// Regenerates the Date differential data from node 20's own Date: `node gen_dates.js` in this
// folder. Three files, one case a line, fields separated by "|":
//   forms_utc.txt    under TZ=UTC: a time value in +-8.64e15; toString (node's zone name in
//                    parentheses cut off: the engine prints none), toUTCString, toISOString, and
//                    the UTC fields year, month, date, day, hours, minutes, seconds, milliseconds;
//   parse_utc.txt    under TZ=UTC: Date.parse(text) ("NaN" when refused), then the text;
//   local_fields.txt (local_far.txt: far years; local_limits.txt: the last hours of the time
//                    values) for America/New_York, Europe/Berlin and Australia/Lord_Howe: the zone, a time
//                    value near a daylight-saving change, its local fields (year, month, date,
//                    hours, minutes, getTimezoneOffset); then the local wall time read back by
//                    new Date(y, m, d, h, min) (UTC of a local time: repeated and skipped hours).
'use strict';
const fs = require('fs');

let seed = 0x4d595df4d0f33173n;
function next64() {  // splitmix64
  seed = (seed + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
  let z = seed;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
  return z ^ (z >> 31n);
}
function below(n) { return Number(next64() % BigInt(n)); }
function pick(s) { return s[below(s.length)]; }
const span = 8640000000000000n;
function anyTime() { return Number((next64() % (2n * span + 1n)) - span); }

function formsUtc() {
  process.env.TZ = 'UTC';
  const lines = [];
  const times = [0, -1, 1, 8.64e15, -8.64e15, 8.64e15 - 1, -8.64e15 + 1, 951782400000, -62198755200000,
                 253402300800000, -62167219200001];
  for (let i = 0; i < 4000; ++i) times.push(i % 2 ? anyTime() : (below(2) ? -1 : 1) * below(4e12) * 1000 + below(1000));
  for (const t of times) {
    const d = new Date(t);
    lines.push([t, d.toString().replace(/ \(.*\)$/, ''), d.toUTCString(), d.toISOString(), d.getUTCFullYear(),
                d.getUTCMonth(), d.getUTCDate(), d.getUTCDay(), d.getUTCHours(), d.getUTCMinutes(),
                d.getUTCSeconds(), d.getUTCMilliseconds()].join('|'));
  }
  return lines;
}

function parseUtc() {
  process.env.TZ = 'UTC';
  const texts = [
    '2024-01-02', '2024-01-02T10:00', '2024-01-02T10:00Z', '2024-01-02T10:00:00.000+02:00', '2024', '2024-05',
    '+002024-01-02T00:00:00Z', '-000000-01-01', '+275760-09-13T00:00:00.000Z', '+275760-09-13T00:00:00.001Z',
    '2024-01-02T24:00:00Z', '2024-01-02T24:00:01Z', '2021-02-31', '2020-13-01', '2024-01-02T10:00:00.123456Z',
    '2024-01-02T10:00:00,5Z', '2024-01-02T10:00:00+0530', '2024-01-02T1:00Z', ' 2024-01-02', '2024-1-02',
    '2024/01/02', '12/31/2024 23:59:59', '31/12/2024', '1/2/2020', '1/2/20', '5 Jan 49', '5 Jan 50', 'Jan 5',
    'Jan 5 2020 10:30 pm', 'Jan 5 2020 12:00 am', 'Jan 5 2020 13:00 am', 'Jan 5 2020 10:30pm',
    'Jan 5 2020 10:30:00pm', 'Sat, 01 Jan 2000 00:00:00 PST', 'Sat, 01 Jan 2000 00:00:00 GMT (Coordinated)',
    'Sat, 01 Jan 2000 00:00:00 GMT (Coordinated', '', 'x', '2020', 'Jan 2020', 'January 5, 2020', 'Sept. 5 2020',
    'Tue Jan 02 2024 10:00:00 GMT+0100', 'Tue Jan 02 2024 10:00:00 GMT-0530', 'Tue, 02 Jan 2024 10:00:00 GMT',
    '2024-01-02 10:00', 'Thu, 01 Jan 1970 00:00:00 GMT-0500', 'Mon, 25 Dec 1995 13:30:00 +0430',
  ];
  // The printed forms of random times read back.
  for (let i = 0; i < 1500; ++i) {
    const d = new Date(i % 3 ? anyTime() : (below(2) ? -1 : 1) * below(4e12) * 1000 + below(1000));
    texts.push(pick([() => d.toString().replace(/ \(.*\)$/, ''), () => d.toUTCString(), () => d.toISOString()])());
  }
  return texts.map(s => { const v = Date.parse(s); return (Number.isNaN(v) ? 'NaN' : String(v)) + '|' + s; });
}

function localFields(years) {
  const lines = [];
  for (const zone of ['America/New_York', 'Europe/Berlin', 'Australia/Lord_Howe']) {
    process.env.TZ = zone;
    for (const year of years) {
      // The changes of the year: the instants where the offset of the next hour differs.
      let prev = new Date(Date.UTC(year, 0, 1)).getTimezoneOffset();
      for (let t = Date.UTC(year, 0, 1); t < Date.UTC(year + 1, 0, 1); t += 1800000) {
        const off = new Date(t).getTimezoneOffset();
        if (off === prev) continue;
        prev = off;
        for (let u = t - 3 * 3600000; u <= t + 3 * 3600000; u += 900000) lines.push(localLine(zone, u));
      }
    }
  }
  return lines;
}

// One local_*.txt line: the zone, the time value, its local fields and offset, the local wall time
// read back, and a wall time half an hour later read back ("NaN" past the time values' range).
function localLine(zone, u) {
  const d = new Date(u);
  const back = new Date(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes());
  // A wall time that may be skipped or repeated: the local time shifted by the change.
  const wall = new Date(u + 3600000 * 0.5);
  const guess = new Date(wall.getUTCFullYear(), wall.getUTCMonth(), wall.getUTCDate(), wall.getUTCHours(),
                         wall.getUTCMinutes());
  return [zone, u, d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(),
          d.getTimezoneOffset(), back.getTime(), wall.getUTCFullYear(), wall.getUTCMonth(),
          wall.getUTCDate(), wall.getUTCHours(), wall.getUTCMinutes(), guess.getTime()].join('|');
}

// The last hours of the time values (+8.64e15, 275760-09-13): local fields by the zones' rules,
// and wall times whose instant lies past the range (NaN).
function limitFields() {
  const lines = [];
  for (const zone of ['America/New_York', 'Europe/Berlin', 'Australia/Lord_Howe']) {
    process.env.TZ = zone;
    for (let u = 8.64e15 - 30 * 3600000; u <= 8.64e15; u += 1800000) lines.push(localLine(zone, u));
  }
  return lines;
}

fs.writeFileSync('forms_utc.txt', formsUtc().join('\n') + '\n');
fs.writeFileSync('parse_utc.txt', parseUtc().join('\n') + '\n');
const everyFourth = [];
for (let year = 1990; year <= 2030; year += 4) everyFourth.push(year);
fs.writeFileSync('local_fields.txt', localFields(everyFourth).join('\n') + '\n');
fs.writeFileSync('local_limits.txt', limitFields().join('\n') + '\n');
// Far years: wartime and year-round changes, the end of 32-bit time, and rule-only years well
// past the zone tables, asked in a jumping order (the readers memoize offsets by instant).
fs.writeFileSync('local_far.txt', localFields([2200, 1918, 2038, 1945, 2499, 1974, 2037, 2099, 1920]).join('\n') + '\n');
