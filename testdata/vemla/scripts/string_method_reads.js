// Method and length reads of primitive strings in loops, while String.prototype and its chain
// change under them: each loop reads the same sites again after the change, which must see it (a
// method overwritten in place, turned into a getter, shadowed on String.prototype and unshadowed,
// a key added to Object.prototype, a method deleted), and lengths of every kind of text, with a
// length called as a method.
'use strict';
var texts = ['', 'abc', 'abcdefgh', 'x'.repeat(300), 'd\u00e9j\u00e0 vu \u4e2d\u6587', '\ud83d\ude00\ud83d\ude01 ok', '\ud800'];
var out = [];
for (var i = 0; i < texts.length; i++) out.push(texts[i].length + ':' + texts[i].slice(1, 3).length);
print('lengths', out.join(' '));
try {
  'abc'.length();
} catch (e) {
  print('length called', e instanceof TypeError);
}

function run(label, f) {
  var got = [];
  for (var r = 0; r < 6; r++) {
    if (r === 3) f.change();
    try {
      got.push(String(f.read('abcdefghij', r)));
    } catch (e) {
      got.push(e.name);
    }
  }
  print(label, got.join(' | '));
}

var original = {};
['slice', 'substring', 'charAt', 'indexOf', 'toString'].forEach(function (k) { original[k] = String.prototype[k]; });
function restore() {
  for (var k in original) {
    Object.defineProperty(String.prototype, k, {value: original[k], writable: true, enumerable: false, configurable: true});
  }
}

var cases = [
  ['overwritten', {
    change: function () { String.prototype.slice = function (a, b) { return 'mine(' + typeof this + ',' + a + ',' + b + ')'; }; },
    read: function (s, r) { return s.slice(r, r + 2); },
  }],
  ['getter', {
    change: function () {
      Object.defineProperty(String.prototype, 'substring', {
        get: function () { var self = this; return function (a) { return 'got ' + typeof self + ' ' + self.length + ' ' + a; }; },
        configurable: true,
      });
    },
    read: function (s, r) { return s.substring(r); },
  }],
  ['shadowed', {
    change: function () { String.prototype.hasOwnProperty = function (k) { return 'shadow ' + k; }; },
    read: function (s, r) { return s.hasOwnProperty(r) + '/' + s.hasOwnProperty('length'); },
  }],
  ['unshadowed', {
    change: function () { delete String.prototype.hasOwnProperty; },
    read: function (s, r) { return s.hasOwnProperty(r); },
  }],
  ['added above', {
    change: function () { Object.prototype.extra = function () { return 'extra ' + this.length; }; },
    read: function (s) { return typeof s.extra === 'function' ? s.extra() : String(s.extra); },
  }],
  ['deleted', {
    change: function () { delete String.prototype.charAt; },
    read: function (s, r) { return s.charAt(r); },
  }],
  ['value read', {
    change: function () { String.prototype.indexOf = 42; },
    read: function (s) { var m = s.indexOf; return typeof m === 'function' ? m.call(s, 'c') : m; },
  }],
  ['toString', {
    change: function () { String.prototype.toString = function () { return 'ts ' + typeof this; }; },
    read: function (s) { return s.toString(); },
  }],
];
for (var c = 0; c < cases.length; c++) {
  run(cases[c][0], cases[c][1]);
  if (cases[c][0] !== 'shadowed') restore();
}
delete Object.prototype.extra;

// Reads through a Number, a Boolean and a wrapper keep their own prototypes.
print('others', (12).toString(), true.toString(), new String('wrapped').slice(1, 3), 'a-b'.split('-').length);
