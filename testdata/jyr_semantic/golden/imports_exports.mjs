import d, { n as m } from 'mod';
import * as ns from 'other';
export default undeclared;
export { local as renamed } from 'mod';
export function f() { return d + m + ns; }
export class C {}
export let v = 1;
