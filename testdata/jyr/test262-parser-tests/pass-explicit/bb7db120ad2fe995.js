({a: function ({b} = {b: 1}) {}});
