var a = 1; function a() {} print(typeof a); var b; print(typeof b);
