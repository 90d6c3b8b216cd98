// vemla-compile: --module
await p;
await 1;
for await (const v of src) use(v);
