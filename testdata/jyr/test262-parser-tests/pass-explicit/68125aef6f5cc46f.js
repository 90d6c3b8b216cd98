"use strict";
0;
