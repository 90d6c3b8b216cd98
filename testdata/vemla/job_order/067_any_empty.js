Promise.any([]).catch(e => print(e.constructor.name, e.errors.length));
