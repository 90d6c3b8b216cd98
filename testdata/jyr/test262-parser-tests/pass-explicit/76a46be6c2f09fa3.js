function a() {
  "use strict";
  return 1;
}
;
