var o = { m: function () { return eval('this === o'); } }; print(o.m());
