a = ((function () {})(b()));
