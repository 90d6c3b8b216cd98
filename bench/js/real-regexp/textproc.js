// Log, CSV and markdown processing with regexps (ES5). Generated server log lines are parsed by
// one anchored regexp with captures and filtered with case-insensitive tests; quoted CSV records
// are split into fields by a global field regexp and reassembled; markdown documents are turned
// into HTML by replace with callbacks (emphasis, code, links, escaping) over lines from split;
// words are counted with match over a global regexp. Counts and a digest are checked.
var seed = 7;
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return (seed >> 8) % n;
}
var WORDS = ['lorem', 'ipsum', 'dolor', 'sit', 'amet', 'Request', 'timeout', 'cache', 'user',
  'session', 'Error', 'retry', 'widget', 'frame', 'render', 'queue', 'socket', 'token', 'ok', 'the'];
function words(n) {
  var out = [];
  for (var i = 0; i < n; i++) out.push(WORDS[random(WORDS.length)]);
  return out.join(' ');
}
var digest = 0;
function mix(s) {
  for (var i = 0; i < s.length; i += 7) digest = (digest * 33 + s.charCodeAt(i)) % 1000003;
}
function pad(n) { return n < 10 ? '0' + n : String(n); }

var LEVELS = ['INFO', 'WARN', 'ERROR', 'DEBUG'];
function logText(n) {
  var out = [];
  for (var i = 0; i < n; i++) {
    out.push('2026-12-' + pad(1 + random(28)) + 'T' + pad(random(24)) + ':' + pad(random(60)) + ':' +
      pad(random(60)) + '.' + random(1000) + 'Z [' + LEVELS[random(4)] + '] ' + '10.0.' + random(256) +
      '.' + random(256) + ' "' + (random(3) ? 'GET' : 'POST') + ' /api/' + WORDS[random(20)] + '/' +
      random(5000) + '?q=' + WORDS[random(20)] + ' HTTP/1.1" ' + (random(5) ? 200 : 500 + random(4)) +
      ' ' + random(90000) + ' ' + words(3 + random(5)));
  }
  return out.join('\n');
}
var LINE = /^2026-12-\S+T(\d\d):\S+Z \[(\w+)\] ([\d.]+) "(GET|POST) ([^ ?"]+)(?:\?([^ "]*))? HTTP\/1\.1" (\d{3}) (\d+) (.*)$/;
var stats = { lines: 0, errors: 0, timeouts: 0, bytes: 0, hours: [], paths: {} };
function logs(text) {
  var lines = text.split(/\r?\n/);
  for (var i = 0; i < lines.length; i++) {
    var m = LINE.exec(lines[i]);
    if (!m) throw new Error('textproc: bad log line ' + lines[i]);
    stats.lines++;
    if (m[2] === 'ERROR' || /^5\d\d$/.test(m[7])) stats.errors++;
    if (/time-?out|retry/i.test(m[9])) stats.timeouts++;
    stats.bytes += +m[8];
    stats.hours[+m[1]] = (stats.hours[+m[1]] || 0) + 1;
    var path = m[5].replace(/\/\d+$/, '/:id');
    stats.paths[path] = (stats.paths[path] || 0) + 1;
    var query = m[6] || '';
    query.replace(/([^&=]+)=([^&]*)/g, function (all, k, v) { mix(k + v); return all; });
  }
}

function csvText(n) {
  var out = ['id,name,comment,amount'];
  for (var i = 0; i < n; i++) {
    var comment = words(2 + random(4));
    if (random(3) === 0) comment = '"' + comment.replace(/ /g, random(2) ? ', ' : ' ""q"" ') + '"';
    out.push(i + ',' + WORDS[random(20)] + random(99) + ',' + comment + ',' + random(100000) / 100);
  }
  return out.join('\n');
}
var FIELD = /(?:^|,)(?:"((?:[^"]|"")*)"|([^,]*))/g;
function csv(text) {
  var rows = text.split('\n'), sum = 0, quoted = 0;
  for (var i = 1; i < rows.length; i++) {
    var fields = [], m;
    FIELD.lastIndex = 0;
    while ((m = FIELD.exec(rows[i])) !== null) {
      if (m[1] !== undefined && m[1] !== '') { quoted++; fields.push(m[1].replace(/""/g, '"')); }
      else fields.push(m[2] === undefined ? '' : m[2]);
      if (FIELD.lastIndex >= rows[i].length) break;
    }
    if (fields.length !== 4) throw new Error('textproc: bad record ' + rows[i]);
    sum += Math.round(parseFloat(fields[3]) * 100);
    mix(fields[1] + fields[2].toUpperCase());
  }
  return sum + quoted;
}

function mdText(n) {
  var out = [];
  for (var s = 0; s < n; s++) {
    out.push('# Title ' + s + ' ' + words(2), '');
    out.push(words(5) + ' **' + words(2) + '** and *' + words(1) + '* with `a < b & c` ' +
      '[' + words(2) + '](http://x.test/p?' + s + ') ' + words(4));
    out.push('> ' + words(6) + ' _' + words(1) + '_');
    for (var k = 0; k < 3; k++) out.push((random(2) ? '- ' : (k + 1) + '. ') + words(4) + ' `' + words(1) + '`');
    out.push('');
  }
  return out.join('\n');
}
function escapeHtml(s) {
  return s.replace(/[&<>"]/g, function (c) {
    return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&quot;';
  });
}
function inline(s) {
  return escapeHtml(s)
    .replace(/`([^`]+)`/g, '<code>$1</code>')
    .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
    .replace(/(\*|_)([^*_]+)\1/g, '<em>$2</em>')
    .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, function (all, text, href) {
      return '<a href="' + href.replace(/&amp;/g, '&') + '">' + text + '</a>';
    });
}
function markdown(text) {
  var lines = text.split('\n'), html = [], m;
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i];
    if ((m = /^(#{1,6})\s+(.*)$/.exec(line))) html.push('<h' + m[1].length + '>' + inline(m[2]) + '</h' + m[1].length + '>');
    else if ((m = /^>\s?(.*)$/.exec(line))) html.push('<blockquote>' + inline(m[1]) + '</blockquote>');
    else if ((m = /^(?:[-*+]|\d+\.)\s+(.*)$/.exec(line))) html.push('<li>' + inline(m[1]) + '</li>');
    else if (/^\s*$/.test(line)) html.push('');
    else html.push('<p>' + inline(line) + '</p>');
  }
  return html.join('\n');
}

var wordCount = 0, csvSum = 0, htmlLength = 0;
for (var r = 0; r < 20; r++) {
  var log = logText(400);
  logs(log);
  wordCount += (log.match(/\b[a-z]{4,}\b/g) || []).length;
  csvSum += csv(csvText(400));
  var page = markdown(mdText(60));
  htmlLength += page.length;
  mix(page);
  wordCount += page.split(/\s+/).length;
}
var hours = 0;
for (var h = 0; h < 24; h++) hours = (hours * 7 + (stats.hours[h] || 0)) % 1000003;
var keys = [];
for (var p in stats.paths) keys.push(p + '=' + stats.paths[p]);
keys.sort();
mix(keys.join(';'));
var answer = [stats.lines, stats.errors, stats.timeouts, stats.bytes, hours, wordCount, csvSum, htmlLength, digest].join(' ');
if (answer !== '8000 3473 2779 358888263 307676 99803 410115671 541886 503810') throw new Error('textproc: ' + answer);
