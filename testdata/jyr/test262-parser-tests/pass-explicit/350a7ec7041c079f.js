a = ({set: 1});
