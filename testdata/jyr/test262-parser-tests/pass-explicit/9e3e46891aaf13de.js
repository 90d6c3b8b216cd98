let {a: b} = ({});
