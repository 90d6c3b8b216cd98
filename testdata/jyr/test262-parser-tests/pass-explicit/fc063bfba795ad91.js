({a(b = new.target) {}});
