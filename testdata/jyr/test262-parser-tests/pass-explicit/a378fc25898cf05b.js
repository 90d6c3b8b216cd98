((new a).b)();
