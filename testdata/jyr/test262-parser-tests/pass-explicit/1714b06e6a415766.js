a = ({false: 1});
