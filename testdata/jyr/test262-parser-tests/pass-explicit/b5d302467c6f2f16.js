(class {
  a(b) {
    "use strict";
  }
});
