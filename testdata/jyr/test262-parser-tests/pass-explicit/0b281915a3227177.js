"Hello\012World";
