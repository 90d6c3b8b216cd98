// A template engine and a markdown converter compiling text (ES5). Templates in a mustache-like
// syntax ({{name}}, {{#list}}...{{/list}}, {{^empty}}...{{/empty}}, {{{raw}}}) are compiled once
// into trees of small render functions and rendered over generated records; the markdown
// converter turns generated documents (headings, paragraphs, lists, code blocks, emphasis, links)
// into HTML with a line scanner and an inline scanner. The output lengths and digests are checked.
function escapeHtml(s) {
  s = String(s);
  var out = '';
  for (var i = 0; i < s.length; i++) {
    var c = s.charAt(i);
    out += c === '<' ? '&lt;' : c === '>' ? '&gt;' : c === '&' ? '&amp;' : c === '"' ? '&quot;' : c;
  }
  return out;
}

function lookup(stack, name) {
  if (name === '.') return stack[stack.length - 1];
  var path = name.split('.');
  for (var i = stack.length - 1; i >= 0; i--) {
    var v = stack[i];
    if (v !== null && typeof v === 'object' && path[0] in v) {
      for (var k = 0; k < path.length && v !== undefined && v !== null; k++) v = v[path[k]];
      return v;
    }
  }
  return undefined;
}

// Parses template text into nested token lists, then compiles them to render functions.
function parseTemplate(text) {
  var root = [], stack = [root], at = 0;
  while (at < text.length) {
    var open = text.indexOf('{{', at);
    if (open < 0) { stack[stack.length - 1].push({ t: 'text', v: text.slice(at) }); break; }
    if (open > at) stack[stack.length - 1].push({ t: 'text', v: text.slice(at, open) });
    var raw = text.charAt(open + 2) === '{';
    var close = text.indexOf(raw ? '}}}' : '}}', open);
    var tag = text.slice(open + (raw ? 3 : 2), close).replace(/^\s+|\s+$/g, '');
    at = close + (raw ? 3 : 2);
    var sigil = tag.charAt(0);
    if (raw) stack[stack.length - 1].push({ t: 'raw', v: tag });
    else if (sigil === '#' || sigil === '^') {
      var section = { t: sigil === '#' ? 'section' : 'inverted', v: tag.slice(1), body: [] };
      stack[stack.length - 1].push(section);
      stack.push(section.body);
    } else if (sigil === '/') stack.pop();
    else stack[stack.length - 1].push({ t: 'name', v: tag });
  }
  return root;
}

function compileTokens(tokens) {
  var parts = tokens.map(compileToken);
  return function (stack) {
    var out = '';
    for (var i = 0; i < parts.length; i++) out += parts[i](stack);
    return out;
  };
}
function compileToken(tok) {
  var v = tok.v;
  switch (tok.t) {
    case 'text': return function () { return v; };
    case 'raw': return function (stack) { var x = lookup(stack, v); return x === undefined ? '' : String(x); };
    case 'name': return function (stack) { var x = lookup(stack, v); return x === undefined ? '' : escapeHtml(x); };
    case 'section':
      var body = compileTokens(tok.body);
      return function (stack) {
        var x = lookup(stack, v);
        if (!x || (x instanceof Array && x.length === 0)) return '';
        if (x instanceof Array) {
          var out = '';
          for (var i = 0; i < x.length; i++) { stack.push(x[i]); out += body(stack); stack.pop(); }
          return out;
        }
        stack.push(x); var r = body(stack); stack.pop(); return r;
      };
    case 'inverted':
      var other = compileTokens(tok.body);
      return function (stack) {
        var x = lookup(stack, v);
        return (!x || (x instanceof Array && x.length === 0)) ? other(stack) : '';
      };
  }
}
function compile(text) { var f = compileTokens(parseTemplate(text)); return function (data) { return f([data]); }; }

// Markdown: block structure by lines, then inline emphasis, code and links by a scanner.
function inline(text) {
  var out = '', i = 0;
  while (i < text.length) {
    var c = text.charAt(i);
    if (c === '`') {
      var end = text.indexOf('`', i + 1);
      if (end > i) { out += '<code>' + escapeHtml(text.slice(i + 1, end)) + '</code>'; i = end + 1; continue; }
    }
    if (c === '*' || c === '_') {
      var strong = text.charAt(i + 1) === c;
      var mark = strong ? c + c : c;
      var close = text.indexOf(mark, i + mark.length);
      if (close > i + mark.length) {
        var tagName = strong ? 'strong' : 'em';
        out += '<' + tagName + '>' + inline(text.slice(i + mark.length, close)) + '</' + tagName + '>';
        i = close + mark.length;
        continue;
      }
    }
    if (c === '[') {
      var mid = text.indexOf('](', i), stop = mid > 0 ? text.indexOf(')', mid) : -1;
      if (mid > i && stop > mid) {
        out += '<a href="' + escapeHtml(text.slice(mid + 2, stop)) + '">' + inline(text.slice(i + 1, mid)) + '</a>';
        i = stop + 1;
        continue;
      }
    }
    out += c === '<' ? '&lt;' : c === '>' ? '&gt;' : c === '&' ? '&amp;' : c;
    i++;
  }
  return out;
}
function markdown(source) {
  var lines = source.split('\n'), html = [], para = [], list = null, code = null;
  function flush() {
    if (para.length) { html.push('<p>' + inline(para.join(' ')) + '</p>'); para = []; }
    if (list) { html.push('<ul>' + list.join('') + '</ul>'); list = null; }
  }
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i];
    if (code) {
      if (line === '```') { html.push('<pre><code>' + escapeHtml(code.join('\n')) + '</code></pre>'); code = null; }
      else code.push(line);
      continue;
    }
    if (line === '```') { flush(); code = []; continue; }
    var h = /^(#{1,6}) (.*)$/.exec(line);
    if (h) { flush(); html.push('<h' + h[1].length + '>' + inline(h[2]) + '</h' + h[1].length + '>'); continue; }
    if (line.slice(0, 2) === '- ') { if (para.length) flush(); list = list || []; list.push('<li>' + inline(line.slice(2)) + '</li>'); continue; }
    if (line.replace(/\s+/g, '') === '') { flush(); continue; }
    if (list) flush();
    para.push(line);
  }
  flush();
  return html.join('\n');
}

var seed = 5;
function random(n) { seed = (seed * 69069 + 7) % 4294967296; return seed % n; }
var WORDS = ['layout', 'paint', 'frame', 'widget', 'style', 'script', 'value', 'shape', 'text', 'box',
             'grid', 'flex', 'color', '<tag>', 'a&b', 'node'];
function words(n) { var w = []; for (var i = 0; i < n; i++) w.push(WORDS[random(WORDS.length)]); return w.join(' '); }
function document_(n) {
  var out = [];
  for (var s = 0; s < n; s++) {
    out.push('## Section ' + s + ' about ' + words(2), '');
    out.push(words(6) + ' *' + words(2) + '* and **' + words(1) + '** with `code ' + s + '`',
             words(8) + ' [' + words(2) + '](http://x.test/' + s + ') ' + words(3), '');
    for (var k = 0; k < 3; k++) out.push('- ' + words(4) + ' _' + words(1) + '_');
    out.push('', '```', 'var x' + s + ' = a < b && c;', '```', '');
  }
  return out.join('\n');
}

var card = compile('<div class="card">{{#user}}<h3>{{name}}</h3><p>{{bio}}</p>{{/user}}' +
  '<ul>{{#items}}<li class="{{kind}}">{{title}} - {{price}}{{#tags}}<i>{{.}}</i>{{/tags}}</li>{{/items}}</ul>' +
  '{{^items}}<p>No items</p>{{/items}}<footer>{{{footer}}}</footer></div>');
var total = 0, digest = 0;
for (var r = 0; r < 2000; r++) {
  var items = [];
  for (var j = 0; j < random(8); j++) items.push({ kind: j % 2 ? 'odd' : 'even', title: words(3), price: random(1000) / 10, tags: words(random(3)).split(' ') });
  var html = card({ user: { name: 'User ' + r, bio: words(5) }, items: items, footer: '<b>' + r + '</b>' });
  total += html.length;
  digest = (digest * 33 + html.charCodeAt(html.length >> 1)) % 1000003;
}
for (var d = 0; d < 50; d++) {
  var page = markdown(document_(20));
  total += page.length;
  for (var q = 0; q < page.length; q += 97) digest = (digest * 33 + page.charCodeAt(q)) % 1000003;
}
var answer = total + ' ' + digest;
if (answer !== '1006353 197566') throw new Error('template: ' + answer);
