"use strict"; "second";
