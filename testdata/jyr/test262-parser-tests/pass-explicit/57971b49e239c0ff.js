function a(a) {
  "use strict";
}
