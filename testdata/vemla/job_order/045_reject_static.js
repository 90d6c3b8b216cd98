Promise.reject(new RangeError('r')).catch(e => print(e.name));
