export function a() {}
;
