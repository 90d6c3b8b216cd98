!(/test/);
