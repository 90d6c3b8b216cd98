var {a} = ({});
