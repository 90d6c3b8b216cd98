try {
  JSON.parse("{");
} finally {
  print("cleaned up");
}
