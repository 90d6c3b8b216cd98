function eval() {
  function a() {
    "use strict";
  }
}
