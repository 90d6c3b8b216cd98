const {a: b} = ({});
