// A tokenizer over generated program text (ES5). One global sticky-free scanner regexp with a
// group per token kind walks the text with exec and lastIndex; identifiers are sorted into
// keywords and names with test, numbers and strings are normalised with replace callbacks, lines
// are split and their indentation measured, and comments are stripped by a second global regexp.
// The token counts and a digest of the token texts are checked.
var seed = 42;
function random(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}
var NAMES = ['alpha', 'beta', 'gamma', 'delta', 'value', 'index', 'count', 'node', 'list',
  'total', 'result', 'item', 'key', 'map', 'entry', 'buffer', 'offset', 'limit', 'state', 'x'];
var OPS = ['+', '-', '*', '/', '===', '!==', '<=', '>=', '&&', '||', '<<', '>>>', '%', '^'];
function name() { return NAMES[random(NAMES.length)] + (random(3) ? '' : String(random(100))); }
function expr(depth) {
  var k = random(depth > 2 ? 3 : 6);
  if (k === 0) return name();
  if (k === 1) return String(random(10000)) + (random(4) ? '' : '.' + random(1000));
  if (k === 2) return random(2) ? '"s' + random(50) + ' \\"q\\" ' + name() + '"' : "'c" + random(9) + "'";
  if (k === 3) return expr(depth + 1) + ' ' + OPS[random(OPS.length)] + ' ' + expr(depth + 1);
  if (k === 4) return name() + '(' + expr(depth + 1) + ', ' + expr(depth + 1) + ')';
  return '(' + expr(depth + 1) + ')[' + name() + ']';
}
function program(n) {
  var out = [];
  for (var f = 0; f < n; f++) {
    out.push('// function ' + f + ' computes ' + name());
    out.push('function ' + name() + f + '(' + name() + ', ' + name() + ') {');
    for (var s = 0; s < 6; s++) {
      var k = random(5);
      if (k === 0) out.push('  var ' + name() + ' = ' + expr(0) + ';');
      else if (k === 1) out.push('  if (' + expr(1) + ') { return ' + expr(1) + '; }');
      else if (k === 2) out.push('  for (var i = 0; i < ' + name() + '.length; i++) ' + name() + ' += ' + expr(1) + ';');
      else if (k === 3) out.push('  /* block ' + s + ' */ ' + name() + '.' + name() + ' = ' + expr(0) + ';');
      else out.push('  while (' + expr(2) + ') { ' + name() + '--; }');
    }
    out.push('  return ' + expr(0) + ';', '}', '');
  }
  return out.join('\n');
}

var SCAN = /(\s+)|(\/\/[^\n]*|\/\*[\s\S]*?\*\/)|([A-Za-z_$][\w$]*)|(\d+(?:\.\d+)?)|("(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')|(===|!==|>>>|<<|<=|>=|&&|\|\||[-+*\/%^=<>!.,;:(){}\[\]])/g;
var KEYWORD = /^(?:var|function|return|if|else|for|while|do|break|continue|new|typeof)$/;
var counts = [0, 0, 0, 0, 0, 0, 0, 0];
var digest = 0;
function mix(s) {
  for (var i = 0; i < s.length; i += 3) digest = (digest * 31 + s.charCodeAt(i)) % 1000003;
}
// An unmatched group reads undefined (mujs gives the empty string); no token is empty.
function has(s) { return s !== undefined && s !== ""; }
function tokenize(text) {
  SCAN.lastIndex = 0;
  var m, at = 0;
  while ((m = SCAN.exec(text)) !== null) {
    if (m.index !== at) throw new Error('lexer: gap at ' + at);
    at = SCAN.lastIndex;
    if (has(m[1])) { counts[0]++; continue; }
    if (has(m[2])) { counts[1]++; continue; }
    if (has(m[3])) { if (KEYWORD.test(m[3])) counts[2]++; else counts[3]++; mix(m[3]); continue; }
    if (has(m[4])) { counts[4]++; mix(m[4].replace(/\.?0+$/, '')); continue; }
    if (has(m[5])) { counts[5]++; mix(m[5].slice(1, -1).replace(/\\(.)/g, '$1')); continue; }
    counts[6]++; mix(m[6]);
  }
  if (at !== text.length) throw new Error('lexer: stopped at ' + at);
}
function normalise(text) {
  var stripped = text.replace(/\/\/[^\n]*|\/\*[\s\S]*?\*\//g, '');
  var lines = stripped.split('\n');
  var indent = 0;
  for (var i = 0; i < lines.length; i++) {
    var lead = /^\s*/.exec(lines[i])[0].length;
    indent += lead;
    lines[i] = lines[i].replace(/\s+$/, '').replace(/\b(\d+)\.(\d+)\b/g, function (all, a, b) {
      return a + '.' + b.charAt(0);
    }).replace(/[A-Za-z_]\w*/g, function (id) {
      return id.length > 4 ? id.slice(0, 4) : id;
    });
  }
  var out = lines.join('\n');
  counts[7] += indent + (out.match(/\(/g) || []).length;
  return out;
}

var total = 0;
for (var r = 0; r < 24; r++) {
  var text = program(40);
  tokenize(text);
  var short = normalise(text);
  total += short.length;
  mix(short.slice(0, 200));
}
var answer = counts.join(',') + ' ' + total + ' ' + digest;
if (answer !== '47487,2015,8835,23853,2165,5864,52117,23283 257610 604429') throw new Error('lexer: ' + answer);
