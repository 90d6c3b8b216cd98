export function a() {}
;
1;
