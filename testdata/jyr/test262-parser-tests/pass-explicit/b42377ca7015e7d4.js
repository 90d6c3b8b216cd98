const {a} = ({});
