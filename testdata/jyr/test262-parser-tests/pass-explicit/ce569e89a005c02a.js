"use strict";
arguments[1] = (2);
