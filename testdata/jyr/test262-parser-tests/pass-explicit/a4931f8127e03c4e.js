a.null;
