// A throw in an imported module points into that module's file.
import { open } from "./module-dep.js";
open();
