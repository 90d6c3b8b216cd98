// vemla-compile: --module
export default (() => 1);
