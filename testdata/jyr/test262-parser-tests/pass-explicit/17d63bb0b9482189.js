var a = ("very cute");
