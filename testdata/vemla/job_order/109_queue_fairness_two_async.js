async function a() { print('a1'); await 0; print('a2'); await 0; print('a3'); }
async function b() { print('b1'); await 0; print('b2'); await 0; print('b3'); }
a(); b();
