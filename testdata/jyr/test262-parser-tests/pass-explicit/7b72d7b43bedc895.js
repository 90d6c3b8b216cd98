"use strict";
var a = ({10: 1, 0: 2});
