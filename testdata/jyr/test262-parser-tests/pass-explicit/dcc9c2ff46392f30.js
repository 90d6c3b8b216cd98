a = ({b: function (c = 1) {}});
