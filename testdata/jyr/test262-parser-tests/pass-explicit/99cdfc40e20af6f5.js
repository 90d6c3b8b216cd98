var a = ((function () {})(b()));
