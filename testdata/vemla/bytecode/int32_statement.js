var s = 0;
for (var i = 0; i < 10; i++) s = (s + i) | 0;
function f(a, b) { var t = (a * b) | 0; return (t - a) | 0; }
s = (s + f(s, 3)) | 0;
