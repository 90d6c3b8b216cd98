// The global functions called from script: each line of `out` is one call's result (errors by
// name). global_functions_script.expected holds node 20's `out` for this file, recorded once
// (`node -e "process.stdout.write(eval(require('fs').readFileSync('global_functions_script.js', 'utf8')))"`).
var out = "";
function line(x) { out += x + "\n"; }
function name(f) { try { return f(); } catch (e) { return e.name; } }
line(parseInt("  0x1F"));
line(1 / parseInt("-0"));
line(parseInt("12abc", 16));
line(parseInt("9007199254740993"));
line(parseInt("99999999999999999999"));
line(parseInt(null, 36));
line(parseInt("10", 4294967312));
line(parseInt("z", 37));
line(parseFloat(".5e1x"));
line(1 / parseFloat("-0"));
line(parseFloat("-Infinityx"));
line(parseFloat("1e1000"));
line(isNaN("abc") + " " + isNaN("") + " " + isFinite("1e1000") + " " + isFinite(" 12 "));
line(name(function () { return isNaN(1n); }));
line(encodeURI("http://a.b/c d?e=\u00e9#f"));
line(encodeURIComponent("a/b c"));
line(name(function () { return encodeURI("\ud800"); }));
line(decodeURI("%3B%2f%41%E4%BD%A0"));
line(decodeURIComponent("%3B%2f%41%E4%BD%A0"));
line(name(function () { return decodeURI("%E4%BD"); }));
line(name(function () { return decodeURI("%C0%80"); }));
line(escape("a b\u00e9\u4f60"));
line(unescape("%41%u0042%zz%u00zz%"));
line(parseInt.length + " " + parseFloat.length + " " + encodeURI.length + " " + escape.length);
out;
