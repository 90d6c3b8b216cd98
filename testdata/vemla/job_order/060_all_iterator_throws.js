var it = { [Symbol.iterator]() { return { next() { throw new Error('next'); } }; } };
Promise.all(it).catch(e => print('e', e.message));
