export let count = 0;
export function inc() { count++; }
export default class Z {}
export { count as '\u{1F600}', count as '\uFFFD', count as 'B' };
