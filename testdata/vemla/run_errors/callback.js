// A throw inside a callback a built-in calls points at the callback's statement, not the call.
let settings;
function width() {
  return settings.width;
}
[1, 2].map(() => width());
