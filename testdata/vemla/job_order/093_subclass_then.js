class P extends Promise {}
var p = P.resolve(1);
print(p instanceof P);
p.then(v => print('v', v));
