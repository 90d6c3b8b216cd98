;
function a() {}
