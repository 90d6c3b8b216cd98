import {null as a} from "b";
