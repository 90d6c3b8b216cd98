import d, { n as m } from 'mod';
import * as ns from 'other';
export default undeclared;
export { local as renamed } from 'mod';
export function f() { return d + m + ns; }
export class C {}
export let v = 1;
export { v as w, f as g };
export { later };
function later() {}
export { C as default2 };
export { d as reexported };
export { x } from 'elsewhere';
