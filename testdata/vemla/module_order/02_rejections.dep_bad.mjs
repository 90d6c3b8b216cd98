print('bad start');
await Promise.resolve();
throw new Error('bad module');
