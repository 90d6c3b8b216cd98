export let v = 'before';
await null;
v = 'after';
