function a() {
  "use strict";
}
