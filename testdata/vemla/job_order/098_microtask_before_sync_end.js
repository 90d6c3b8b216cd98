print('1');
Promise.resolve().then(() => print('3'));
print('2');
