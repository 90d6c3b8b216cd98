a = ({__proto__: 1});
