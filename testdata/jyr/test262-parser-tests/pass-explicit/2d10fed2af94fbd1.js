a => {
  "use strict";
};
