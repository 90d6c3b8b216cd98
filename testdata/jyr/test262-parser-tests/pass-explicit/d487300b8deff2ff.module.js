import "a";
