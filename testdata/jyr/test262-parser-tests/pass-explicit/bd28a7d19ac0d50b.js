"use strict";
var a = ({b: 1, get b() {}});
