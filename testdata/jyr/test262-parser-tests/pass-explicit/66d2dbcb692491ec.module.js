export * from "a";
