import { c } from './04_cycle_await.dep_c.mjs';
print('b sees', c);
await null;
export const b = 'b';
print('b done');
