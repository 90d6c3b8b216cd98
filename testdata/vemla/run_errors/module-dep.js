export function open() {
  throw new RangeError("not here");
}
