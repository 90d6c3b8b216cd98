for ((let) in a) {}
