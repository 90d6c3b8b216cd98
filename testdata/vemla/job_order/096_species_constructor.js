var p = Promise.resolve(1);
p.constructor = { [Symbol.species]: Promise };
p.then(v => print('v', v));
