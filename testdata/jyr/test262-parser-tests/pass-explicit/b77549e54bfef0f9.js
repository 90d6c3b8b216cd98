var {a: b} = ({});
