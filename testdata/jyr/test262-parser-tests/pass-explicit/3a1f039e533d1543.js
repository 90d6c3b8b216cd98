"use strict";
(a.static)();
