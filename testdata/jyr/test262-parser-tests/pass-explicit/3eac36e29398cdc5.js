try {} catch ([a]) {}
