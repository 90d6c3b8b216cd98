export function a() {}
false;
