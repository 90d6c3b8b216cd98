delete (/test/);
