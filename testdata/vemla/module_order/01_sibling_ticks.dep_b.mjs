print('b start');
await 0;
print('b end');
