import { gate, arrive } from './03_waiting_import.dep_gate.mjs';
let state = 'waiting';
export function state_() { return state; }
export { state_ as state };
print('slow waits');
arrive();
state = await gate;
print('slow resumed', state);
