eval('function h() { return 5 }'); print(h()); print(typeof h);
