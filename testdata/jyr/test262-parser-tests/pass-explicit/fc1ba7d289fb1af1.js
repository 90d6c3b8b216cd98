a = ({b: function (c, ...d) {}});
