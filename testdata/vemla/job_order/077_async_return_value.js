async function f() { return 1; } f().then(v => print('v', v)); print('sync');
