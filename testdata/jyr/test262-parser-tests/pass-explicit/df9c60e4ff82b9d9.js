new (new a);
