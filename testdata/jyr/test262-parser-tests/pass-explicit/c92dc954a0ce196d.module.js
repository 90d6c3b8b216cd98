export default function a() {}
false;
