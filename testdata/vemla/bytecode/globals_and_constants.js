NaN; Infinity; undefined; undefined = 1; let q = 2; q; delete z; void 0;
