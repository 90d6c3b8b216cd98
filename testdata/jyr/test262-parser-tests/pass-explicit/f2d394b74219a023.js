(typeof (/test/)) + (" RegExp");
