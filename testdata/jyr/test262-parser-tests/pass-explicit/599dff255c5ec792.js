eval => ("use strict");
