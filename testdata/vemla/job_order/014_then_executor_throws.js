new Promise(() => { throw new Error('boom'); }).catch(e => print('caught', e.message));
print('sync');
