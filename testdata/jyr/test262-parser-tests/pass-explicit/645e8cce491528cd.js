typeof (/test/);
