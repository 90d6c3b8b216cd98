// A small Scheme compiled to JavaScript closures (ES5): a reader for s-expressions, a compiler
// that turns each form into a closure over its compiled parts, lexical environments as arrays
// linked to their parents, and a program of recursive functions (fib, tak, list building with
// cons cells, higher-order map/filter/fold with lambdas). Every call of the compiled program is
// several calls of small JavaScript closures. The printed results are checked at the end.
function read(text) {
  var tokens = [], word = '';
  for (var k = 0; k < text.length; k++) {
    var ch = text.charAt(k);
    if (ch === '(' || ch === ')' || ch === ' ') {
      if (word) tokens.push(word);
      word = '';
      if (ch !== ' ') tokens.push(ch);
    } else {
      word += ch;
    }
  }
  if (word) tokens.push(word);
  var at = 0;
  function form() {
    var t = tokens[at++];
    if (t === '(') {
      var list = [];
      while (tokens[at] !== ')') list.push(form());
      at++;
      return list;
    }
    var n = Number(t);
    return isNaN(n) ? { name: t } : n;
  }
  var forms = [];
  while (at < tokens.length) forms.push(form());
  return forms;
}

function Pair(car, cdr) { this.car = car; this.cdr = cdr; }
var NIL = { toString: function () { return '()'; } };

// A scope maps names to (depth, index) at compile time; frames are arrays with slot 0 the parent.
function Scope(names, parent) { this.names = names; this.parent = parent; }
Scope.prototype.lookup = function (name) {
  var depth = 0;
  for (var s = this; s; s = s.parent, depth++) {
    var i = s.names.indexOf(name);
    if (i >= 0) return { depth: depth, index: i + 1 };
  }
  return null;
};

var globals = {};
var primitives = {
  '+': function (a, b) { return a + b; }, '-': function (a, b) { return a - b; },
  '*': function (a, b) { return a * b; }, '/': function (a, b) { return a / b; }, '<': function (a, b) { return a < b; },
  '=': function (a, b) { return a === b; }, 'cons': function (a, b) { return new Pair(a, b); },
  'car': function (p) { return p.car; }, 'cdr': function (p) { return p.cdr; },
  'null?': function (p) { return p === NIL; }
};
for (var p in primitives) globals[p] = primitives[p];
globals.nil = NIL;

function compile(x, scope) {
  if (typeof x === 'number') return function () { return x; };
  if (!(x instanceof Array)) return compileName(x.name, scope);
  var head = x[0].name;
  if (head === 'if') {
    var test = compile(x[1], scope), then = compile(x[2], scope), other = compile(x[3], scope);
    return function (env) { return test(env) !== false ? then(env) : other(env); };
  }
  if (head === 'define') {
    var name = x[1].name, value = compile(x[2], scope);
    return function (env) { globals[name] = value(env); return name; };
  }
  if (head === 'lambda') return compileLambda(x[1].map(function (n) { return n.name; }), x[2], scope);
  if (head === 'let') {
    var names = x[1].map(function (b) { return b[0].name; });
    var inits = x[1].map(function (b) { return compile(b[1], scope); });
    var body = compile(x[2], new Scope(names, scope));
    return function (env) {
      var frame = [env];
      for (var i = 0; i < inits.length; i++) frame.push(inits[i](env));
      return body(frame);
    };
  }
  var fn = compile(x[0], scope);
  var args = x.slice(1).map(function (a) { return compile(a, scope); });
  if (args.length === 1) {
    var a0 = args[0];
    return function (env) { return fn(env)(a0(env)); };
  }
  if (args.length === 2) {
    var b0 = args[0], b1 = args[1];
    return function (env) { return fn(env)(b0(env), b1(env)); };
  }
  return function (env) {
    var values = [];
    for (var i = 0; i < args.length; i++) values.push(args[i](env));
    return fn(env).apply(null, values);
  };
}

function compileName(name, scope) {
  var place = scope ? scope.lookup(name) : null;
  if (!place) return function () { return globals[name]; };
  var index = place.index;
  if (place.depth === 0) return function (env) { return env[index]; };
  if (place.depth === 1) return function (env) { return env[0][index]; };
  var depth = place.depth;
  return function (env) { for (var d = 0; d < depth; d++) env = env[0]; return env[index]; };
}

function compileLambda(params, bodyForm, scope) {
  var body = compile(bodyForm, new Scope(params, scope));
  var n = params.length;
  return function (env) {
    if (n === 1) return function (a) { return body([env, a]); };
    if (n === 2) return function (a, b) { return body([env, a, b]); };
    return function () {
      var frame = [env];
      for (var i = 0; i < n; i++) frame.push(arguments[i]);
      return body(frame);
    };
  };
}

function show(v) {
  if (v instanceof Pair) {
    var parts = [];
    for (; v instanceof Pair; v = v.cdr) parts.push(show(v.car));
    return '(' + parts.join(' ') + ')';
  }
  return String(v);
}

var program = [
  '(define fib (lambda (n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2))))))',
  '(define tak (lambda (x y z) (if (< y x) (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y)) z)))',
  '(define range (lambda (a b) (if (< a b) (cons a (range (+ a 1) b)) nil)))',
  '(define map (lambda (f l) (if (null? l) nil (cons (f (car l)) (map f (cdr l))))))',
  '(define filter (lambda (p l) (if (null? l) nil (if (p (car l)) (cons (car l) (filter p (cdr l))) (filter p (cdr l))))))',
  '(define fold (lambda (f acc l) (if (null? l) acc (fold f (f acc (car l)) (cdr l)))))',
  '(define compose (lambda (f g) (lambda (x) (f (g x)))))',
  '(define adder (lambda (n) (lambda (x) (+ x n))))',
  '(define sum-squares (lambda (l) (fold (lambda (a x) (+ a (* x x))) 0 l)))',
  '(define length (lambda (l) (fold (lambda (n x) (+ n 1)) 0 l)))',
  '(define evens (lambda (l) (filter (lambda (x) (= (* 2 (length (range 0 (+ 1 (/ x 2))))) (+ x 2))) l)))',
  '(define repeat (lambda (n f x) (if (= n 0) x (repeat (- n 1) f (f x)))))',
  '(fib 22)',
  '(tak 18 12 6)',
  '(sum-squares (map (compose (adder 3) (adder (- 0 1))) (range 0 200)))',
  '(let ((l (range 0 40))) (fold (lambda (a x) (+ a x)) 0 (evens l)))',
  '(repeat 400 (lambda (x) (+ x 3)) 0)',
  '(map (lambda (x) (* x x)) (range 0 8))'
];
var results = [];
var forms = read(program.join(' '));
for (var i = 0; i < forms.length; i++) {
  var r = compile(forms[i], null)(null);
  if (typeof r !== 'string') results.push(show(r));
}
var answer = results.join(' | ');
if (answer !== '17711 | 7 | 2727100 | 380 | 1200 | (0 1 4 9 16 25 36 49)') throw new Error('closures: ' + answer);
