(/test/) && (/test/);
