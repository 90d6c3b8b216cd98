import * as root from './04_cycle_await.mjs';
export let c = 'c';
try { Object.keys(root); } catch (e) { print('c body, root in its dead zone:', e.constructor.name); }
Promise.resolve().then(() => print('c job'));
