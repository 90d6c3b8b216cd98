(class {
  set a (b) {
    "use strict";
  }
});
