a: function a() {}
