// An await of a settled promise resumes in one tick only when PromiseResolve answers the promise
// itself: a "constructor" getter runs once at the await; a promise whose constructor is another
// function is adopted through a thenable job (three ticks); numbers take one tick.
var log = [];
function ticks(n) {
  var c = Promise.resolve();
  for (var i = 1; i <= n; i++) (function (i) { c = c.then(function () { log.push('tick ' + i); }); })(i);
  return c;
}
var p = Promise.resolve('p');
Object.defineProperty(p, 'constructor', { get: function () { log.push('constructor read'); return Promise; } });
var q = Promise.resolve('q');
Object.defineProperty(q, 'constructor', { value: Object });
async function own() { log.push('own start'); log.push('own got ' + await p); }
async function other() { log.push('other start'); log.push('other got ' + await q); }
async function plain() { log.push('plain start'); log.push('plain got ' + await Promise.resolve('r')); log.push('plain got ' + await 7); }
ticks(5).then(function () { print(log.join('\n')); });
own();
other();
plain();
log.push('sync end');
