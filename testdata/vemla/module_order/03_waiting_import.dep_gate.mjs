let open;
let came;
export const gate = new Promise((r) => { open = r; });
export const arrived = new Promise((r) => { came = r; });
export function release() { open('opened'); }
export function arrive() { came(); }
