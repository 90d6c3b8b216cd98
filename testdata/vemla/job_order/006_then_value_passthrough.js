Promise.resolve(3).then().then(undefined, null).then(v => print('v', v));
