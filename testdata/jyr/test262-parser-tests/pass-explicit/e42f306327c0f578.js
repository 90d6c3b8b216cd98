"use strict";
var a = ({set b (a) {}, b: 1});
