new a("aa, bb", "return aa;");
