("use strict") + (1);
