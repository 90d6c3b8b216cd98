function a() {
  "use strict";
  0;
}
