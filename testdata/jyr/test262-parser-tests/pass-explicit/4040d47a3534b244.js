a = ({true: 1});
