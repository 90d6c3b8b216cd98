let {a} = ({});
