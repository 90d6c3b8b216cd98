"use strict";
({yield() {}});
