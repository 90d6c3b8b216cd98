new Promise((res) => { res('ok'); throw new Error('late'); }).then(v => print('v', v), e => print('e', e.message));
