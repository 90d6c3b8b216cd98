void (/test/);
