new Promise(r => { print('executor'); r(); }).then(() => print('then')); print('after new');
