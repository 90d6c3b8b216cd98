void ("test string");
