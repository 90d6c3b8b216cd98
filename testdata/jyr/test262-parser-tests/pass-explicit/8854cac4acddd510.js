(null) && (a += (null));
