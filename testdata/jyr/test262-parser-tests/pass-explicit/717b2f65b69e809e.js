"use strict";
a => (1);
