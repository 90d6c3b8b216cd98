import a,  * as b from "baz";
