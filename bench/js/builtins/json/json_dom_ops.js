// JSON.parse and JSON.stringify of a ~1 MiB batch of DOM operations (ES5), as the sandbox bundle
// sends them: objects of a few short keys, strings and small integers. 10 rounds.
var ops = [];
for (var i = 0; i < 8000; i++) {
  ops.push({op: i % 3 ? 'setAttribute' : 'createElement', id: i, parent: i >> 2, tag: 'div',
            name: 'class', value: 'item item-' + (i % 17), style: {left: i % 320, top: (i * 7) % 480}});
}
var text = JSON.stringify({type: 'ops', ops: ops});
var n = 0;
for (var r = 0; r < 10; r++) {
  var v = JSON.parse(text);
  n += JSON.stringify(v).length + v.ops.length;
}
n;
