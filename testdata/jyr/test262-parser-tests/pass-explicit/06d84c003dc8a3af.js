"use strict";
a = ({b: 1, b: 2});
