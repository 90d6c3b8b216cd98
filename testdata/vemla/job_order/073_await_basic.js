async function f() { print('f start'); await null; print('f after await'); }
f(); print('sync');
