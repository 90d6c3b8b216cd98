with (o) { p = q; }
