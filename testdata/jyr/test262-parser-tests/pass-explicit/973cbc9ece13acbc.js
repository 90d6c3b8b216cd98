function* a() {}
function a() {}
