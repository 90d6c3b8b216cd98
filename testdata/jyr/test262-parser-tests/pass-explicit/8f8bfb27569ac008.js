"use strict";
eval[1] = (2);
