Promise.reject(2).finally(() => print('fin')).catch(e => print('e', e));
