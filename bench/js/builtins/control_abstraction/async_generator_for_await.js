// for await over an async generator, 3 * 10^4 yields, each a request and an await.
async function* range(n) { for (var i = 0; i < n; i++) yield i; }
var sum = 0;
(async function () { for await (var v of range(30000)) sum += v; })();
