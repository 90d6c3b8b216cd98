+(/test/);
