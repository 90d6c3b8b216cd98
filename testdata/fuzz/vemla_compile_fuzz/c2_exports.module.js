export default class { static #n = 1; m() { return this; } }
export const x = 1, [y] = [2];
export function f() { return x; }
export { x as z };
