export var a = ({});
