class P extends Promise { constructor(ex) { print('construct'); super(ex); } }
new P(r => r(1)).then(v => print('v', v));
