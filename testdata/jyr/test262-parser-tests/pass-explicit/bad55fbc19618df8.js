a = ((typeof (b.c)) != ("d"));
