function a() {
  "use strict";
  ({b: 1, b: 2});
}
