Promise.all(5).catch(e => print(e instanceof TypeError));
