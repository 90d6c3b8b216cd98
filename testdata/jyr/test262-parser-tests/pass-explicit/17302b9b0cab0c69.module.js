export {};
1;
