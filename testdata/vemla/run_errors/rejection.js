Promise.reject(1).catch(() => {});
Promise.reject(new RangeError("no answer"));
