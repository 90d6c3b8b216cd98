if (1) function a() {} else ;
