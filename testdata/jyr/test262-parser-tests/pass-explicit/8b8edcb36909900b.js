new a;
