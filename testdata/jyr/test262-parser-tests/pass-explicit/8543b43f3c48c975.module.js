export {default} from "a";
