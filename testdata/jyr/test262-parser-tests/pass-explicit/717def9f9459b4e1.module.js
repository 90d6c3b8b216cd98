export {} from "a";
