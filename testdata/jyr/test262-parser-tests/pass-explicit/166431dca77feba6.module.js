import a, {b, d as c} from "a";
