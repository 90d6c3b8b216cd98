a = ({get: 1});
