"use\x20strict";
with (a) b = c;
