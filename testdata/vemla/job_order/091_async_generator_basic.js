async function* g() { yield 1; await 0; yield 2; }
(async () => { for await (const v of g()) print('v', v); print('done'); })();
