Promise.any([Promise.reject('a'), Promise.reject('b')]).catch(e => print(e.constructor.name, e.errors.join()));
