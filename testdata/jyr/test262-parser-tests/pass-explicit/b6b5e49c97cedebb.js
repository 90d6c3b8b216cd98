{
  "use strict";
}
