function mk(o) { return function (v) { var s = 0; switch (v) { case 1: for (let i = 0; i < 3; i++) s += o.x + o.y; } return s; }; }
mk({x: 2, y: 3})(1);
