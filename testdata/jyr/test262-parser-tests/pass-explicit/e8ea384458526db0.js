var {[a]: b} = ({y});
