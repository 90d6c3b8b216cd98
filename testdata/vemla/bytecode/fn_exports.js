// vemla-compile: --module
export default function () {}
export const x = f();
export class D {}
export function g() {}
export { x as y };
export * from "m";
