// A collection between the throw and its report renumbers the error: its place still holds.
let junk = [];
for (let i = 0; i < 1000; i++) junk.push({ i });
try {
  null.x;
} finally {
  junk = null;
  $262.gc();
}
