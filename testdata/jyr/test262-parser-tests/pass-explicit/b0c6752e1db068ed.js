(a = yield) => {};
