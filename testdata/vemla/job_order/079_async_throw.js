async function f() { throw new Error('af'); } f().catch(e => print('e', e.message));
