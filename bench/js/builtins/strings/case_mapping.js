// toUpperCase and toLowerCase of 1 MiB of ASCII and of mixed-script text (ES5), 10 times.
var a = 'The Quick Brown Fox Jumps Over The Lazy Dog. ';
while (a.length < 1048576) a += a;
var u = 'Stra\u00dfe \u0395\u039b\u039b\u0391\u03a3 \u00c9t\u00e9 Na\u00efve ';
while (u.length < 1048576) u += u;
var n = 0;
for (var r = 0; r < 10; r++) {
  n += a.toUpperCase().length + a.toLowerCase().length + u.toUpperCase().length + u.toLowerCase().length;
}
n;
