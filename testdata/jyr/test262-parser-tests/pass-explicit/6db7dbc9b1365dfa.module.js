export default /foo/;
