import {b as a} from "c";
