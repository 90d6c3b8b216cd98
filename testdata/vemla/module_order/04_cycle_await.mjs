// A cycle whose members await: the component finishes as one, in post order.
import { b } from './04_cycle_await.dep_b.mjs';
print('root sees', b);
await 0;
print('root done');
export const a = 'a';
