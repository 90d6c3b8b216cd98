void (("a") + ("a"));
