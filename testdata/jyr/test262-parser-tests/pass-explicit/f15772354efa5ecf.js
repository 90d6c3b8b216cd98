(function () {
  "use strict";
  return 1;
});
