"use strict";
var a = ({get b() {}, get b() {}});
