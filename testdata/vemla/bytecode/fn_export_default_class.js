// vemla-compile: --module
export default class C { static #n = 1; }
