((function (a) {})(b()));
